# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""GDAL's rasterizer burning a shapefile's label grid, as Python users call
it through python3-gdal: each feature's 1-based index in the file (the
order shaperead reads them in) as an int32, the features burnt in reverse
order so that where they overlap the first one's index is what stays:
   gdal_shapefile.py FILE.shp X0 DX NX Y0 DY NY REPS LABELS.bin
Pixel centres X0 + i * DX by Y0 + j * DY; prints the best of REPS timings,
in seconds, of the burn alone and of the whole way to an array, and GDAL's
version; writes the labels, row by row, as int32 to LABELS.bin."""
import sys

import numpy as np
from osgeo import gdal, ogr

from gdal_burn import best_burn, grid_args

shapes = ogr.Open(sys.argv[1])
read = shapes.GetLayer(0)
source = ogr.GetDriverByName("Memory").CreateDataSource("map")
layer = source.CreateLayer("map", geom_type=ogr.wkbMultiPolygon)
layer.CreateField(ogr.FieldDefn("id", ogr.OFTInteger))
features = [f.GetGeometryRef().Clone() for f in read]
for index in reversed(range(len(features))):
    feature = ogr.Feature(layer.GetLayerDefn())
    feature.SetField("id", index + 1)
    feature.SetGeometry(features[index])
    layer.CreateFeature(feature)
best, whole, labels = best_burn(layer, grid_args(sys.argv[2:9]), gdal.GDT_Int32, options=["ATTRIBUTE=id"])
labels.astype(np.int32).tofile(sys.argv[9])
print(best, whole, gdal.__version__)
