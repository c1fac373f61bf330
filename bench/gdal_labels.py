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

import numpy as np
from osgeo import gdal, ogr

from gdal_burn import best_burn, grid_args, polygon_of
from rings_file import read_rings

rings = read_rings(sys.argv[1])
grid = grid_args(sys.argv[2:9])
source = ogr.GetDriverByName("Memory").CreateDataSource("rings")
layer = source.CreateLayer("rings", geom_type=ogr.wkbPolygon)
layer.CreateField(ogr.FieldDefn("id", ogr.OFTInteger))
for index in range(len(rings) - 1, -1, -1):
    feature = ogr.Feature(layer.GetLayerDefn())
    feature.SetField("id", index + 1)
    feature.SetGeometry(polygon_of(*rings[index]))
    layer.CreateFeature(feature)
best, whole, labels = best_burn(layer, grid, gdal.GDT_Int32, options=["ATTRIBUTE=id"])
if len(sys.argv) > 9:
    labels.astype(np.int32).tofile(sys.argv[9])
print(best, whole, gdal.__version__)
