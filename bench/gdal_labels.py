# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""GDAL's rasterizer burning a label map, as Python users call it through
python3-gdal:
   gdal_labels.py RINGS.bin X0 DX NX Y0 DY NY REPS [LABELS.bin]
RINGS.bin holds int64 N, N int64 vertex counts, then each ring's float64 x,
then y. The grid's pixel centres are X0 + i * DX by Y0 + j * DY. Burns each
ring's 1-based index, its attribute, into an Int32 raster in memory
(gdal.RasterizeLayer with ATTRIBUTE, pixel centres), the rings in reverse
order so that where they overlap the first one's index is what stays, and
prints the best of REPS timings, in seconds, of the burn alone and of the
whole way to an array, and GDAL's version; writes the labels, row by row,
to LABELS.bin where given."""
import sys
import time

import numpy as np
from osgeo import gdal, ogr

gdal.UseExceptions()
gdal.PushErrorHandler("CPLQuietErrorHandler")  # no spatial reference: none is needed
raw = np.fromfile(sys.argv[1], dtype=np.int64)
n = int(raw[0])
counts = raw[1:1 + n]
coords = np.fromfile(sys.argv[1], dtype=np.float64)[1 + n:]
x0, dx, nx, y0, dy, ny = (float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]),
                          float(sys.argv[5]), float(sys.argv[6]), int(sys.argv[7]))
reps = int(sys.argv[8])
source = ogr.GetDriverByName("Memory").CreateDataSource("rings")
layer = source.CreateLayer("rings", geom_type=ogr.wkbPolygon)
layer.CreateField(ogr.FieldDefn("id", ogr.OFTInteger))
rings = []
at = 0
for c in counts:
    c = int(c)
    rings.append((coords[at:at + c], coords[at + c:at + 2 * c]))
    at += 2 * c
for index in range(n - 1, -1, -1):
    ring = ogr.Geometry(ogr.wkbLinearRing)
    for x, y in zip(*rings[index]):
        ring.AddPoint_2D(float(x), float(y))
    ring.CloseRings()
    polygon = ogr.Geometry(ogr.wkbPolygon)
    polygon.AddGeometry(ring)
    feature = ogr.Feature(layer.GetLayerDefn())
    feature.SetField("id", index + 1)
    feature.SetGeometry(polygon)
    layer.CreateFeature(feature)
best = whole = float("inf")
for _ in range(reps):
    start = time.perf_counter()
    raster = gdal.GetDriverByName("MEM").Create("", nx, ny, 1, gdal.GDT_Int32)
    raster.SetGeoTransform((x0 - dx / 2, dx, 0, y0 - dy / 2, 0, dy))
    burn = time.perf_counter()
    gdal.RasterizeLayer(raster, [1], layer, options=["ATTRIBUTE=id"])
    burnt = time.perf_counter()
    labels = raster.GetRasterBand(1).ReadAsArray()
    end = time.perf_counter()
    best, whole = min(best, burnt - burn), min(whole, end - start)
    raster = None
if len(sys.argv) > 9:
    labels.astype(np.int32).tofile(sys.argv[9])
print(best, whole, gdal.__version__)
