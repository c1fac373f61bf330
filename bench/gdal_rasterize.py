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

import numpy as np
from osgeo import gdal, ogr

from gdal_burn import best_burn, grid_args, polygon_of

ring_xy = np.fromfile(sys.argv[1], dtype=np.float64).reshape(2, -1)
grid = grid_args(sys.argv[2:9])
source = ogr.GetDriverByName("Memory").CreateDataSource("ring")
layer = source.CreateLayer("ring", geom_type=ogr.wkbPolygon)
feature = ogr.Feature(layer.GetLayerDefn())
feature.SetGeometry(polygon_of(ring_xy[0], ring_xy[1]))
layer.CreateFeature(feature)
best, whole, mask = best_burn(layer, grid, gdal.GDT_Byte, burn_values=[1])
if len(sys.argv) > 9:
    mask.tofile(sys.argv[9])
print(best, whole, int(mask.sum(dtype=np.int64)), gdal.__version__)
