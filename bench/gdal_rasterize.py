# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""GDAL's rasterizer, as Python users call it through python3-gdal:
   gdal_rasterize.py POLYGON.bin X0 DX NX Y0 DY NY REPS [MASK.bin]
POLYGON.bin holds float64 x, then y (M values each), one ring. The grid's
pixel centres are X0 + i * DX (i = 0 .. NX - 1) by Y0 + j * DY (j = 0 ..
NY - 1), DY negative for the usual north-up raster. Burns 1 into a byte
raster in memory (gdal.RasterizeLayer, pixel centres: no ALL_TOUCHED) and
prints the best of REPS timings, in seconds, of the burn alone and of the
whole way to a mask in an array (the raster made, burnt and read as a numpy
array), the count of cells burnt, and GDAL's version; writes the mask, row
by row, to MASK.bin where given."""
import sys
import time

import numpy as np
from osgeo import gdal, ogr

gdal.UseExceptions()
gdal.PushErrorHandler("CPLQuietErrorHandler")  # no spatial reference: none is needed
ring_xy = np.fromfile(sys.argv[1], dtype=np.float64).reshape(2, -1)
x0, dx, nx, y0, dy, ny = (float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]),
                          float(sys.argv[5]), float(sys.argv[6]), int(sys.argv[7]))
reps = int(sys.argv[8])
ring = ogr.Geometry(ogr.wkbLinearRing)
for x, y in zip(ring_xy[0], ring_xy[1]):
    ring.AddPoint_2D(float(x), float(y))
ring.CloseRings()
polygon = ogr.Geometry(ogr.wkbPolygon)
polygon.AddGeometry(ring)
source = ogr.GetDriverByName("Memory").CreateDataSource("ring")
layer = source.CreateLayer("ring", geom_type=ogr.wkbPolygon)
feature = ogr.Feature(layer.GetLayerDefn())
feature.SetGeometry(polygon)
layer.CreateFeature(feature)
best = whole = float("inf")
for _ in range(reps):
    start = time.perf_counter()
    raster = gdal.GetDriverByName("MEM").Create("", nx, ny, 1, gdal.GDT_Byte)
    raster.SetGeoTransform((x0 - dx / 2, dx, 0, y0 - dy / 2, 0, dy))
    burn = time.perf_counter()
    gdal.RasterizeLayer(raster, [1], layer, burn_values=[1])
    burnt = time.perf_counter()
    mask = raster.GetRasterBand(1).ReadAsArray()
    end = time.perf_counter()
    best, whole = min(best, burnt - burn), min(whole, end - start)
    raster = None
if len(sys.argv) > 9:
    mask.tofile(sys.argv[9])
print(best, whole, int(mask.sum(dtype=np.int64)), gdal.__version__)
