# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""GDAL's rasterizer burning a map's label grid, as Python users call it
through python3-gdal: each polygon of the map a feature whose geometry holds
its rings (the first as its outline, the others as its holes, as GDAL takes
a polygon), its 1-based index the burnt value, the polygons in reverse order
so that where they overlap the first one's index is what stays:
   gdal_map.py MAP.bin X0 DX NX Y0 DY NY REPS [LABELS.bin]
Pixel centres X0 + i * DX by Y0 + j * DY; prints the best of REPS timings,
in seconds, of the burn alone and of the whole way to an array, and GDAL's
version; writes the labels, row by row, as int32 to LABELS.bin."""
import sys

import numpy as np
from osgeo import gdal, ogr

from gdal_burn import best_burn, grid_args
from map_file import read_map

rings, owners = read_map(sys.argv[1])
grid = grid_args(sys.argv[2:9])
source = ogr.GetDriverByName("Memory").CreateDataSource("map")
layer = source.CreateLayer("map", geom_type=ogr.wkbPolygon)
layer.CreateField(ogr.FieldDefn("id", ogr.OFTInteger))
shapes = {}
for (x, y), owner in zip(rings, owners):
    ring = ogr.Geometry(ogr.wkbLinearRing)
    for vx, vy in zip(x, y):
        ring.AddPoint_2D(float(vx), float(vy))
    ring.CloseRings()
    shapes.setdefault(int(owner), ogr.Geometry(ogr.wkbPolygon)).AddGeometry(ring)
for owner in sorted(shapes, reverse=True):
    feature = ogr.Feature(layer.GetLayerDefn())
    feature.SetField("id", owner + 1)
    feature.SetGeometry(shapes[owner])
    layer.CreateFeature(feature)
best, whole, labels = best_burn(layer, grid, gdal.GDT_Int32, options=["ATTRIBUTE=id"])
if len(sys.argv) > 9:
    labels.astype(np.int32).tofile(sys.argv[9])
print(best, whole, gdal.__version__)
