# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""GEOS's prepared polygons labelling points, as Python users do it through
shapely: each ring's points chosen by its box, then tested:
   geos_labels.py RINGS.bin POINTS.bin REPS [LABELS.bin]
RINGS.bin as gdal_labels.py takes it; POINTS.bin holds float64 x, then y.
Prints the best of REPS timings, in seconds, of the loop over the rings
(shapely.vectorized.contains, which prepares each polygon), and GEOS's
version; writes each point's first ring (1-based, 0 for none) as int32 to
LABELS.bin where given."""
import sys
import time

import numpy as np
from shapely import geos, vectorized
from shapely.geometry import Polygon

from rings_file import read_rings

pts = np.fromfile(sys.argv[2], dtype=np.float64).reshape(2, -1)
polygons, boxes = [], []
for x, y in read_rings(sys.argv[1]):
    polygons.append(Polygon(np.column_stack((x, y))))
    boxes.append((x.min(), x.max(), y.min(), y.max()))
best = float("inf")
for _ in range(int(sys.argv[3])):
    start = time.perf_counter()
    labels = np.zeros(pts.shape[1], dtype=np.int32)
    for index, (polygon, (x0, x1, y0, y1)) in enumerate(zip(polygons, boxes)):
        near = np.flatnonzero((pts[0] >= x0) & (pts[0] <= x1) & (pts[1] >= y0) & (pts[1] <= y1) & (labels == 0))
        inside = vectorized.contains(polygon, pts[0][near], pts[1][near])
        labels[near[inside]] = index + 1
    best = min(best, time.perf_counter() - start)
if len(sys.argv) > 4:
    labels.tofile(sys.argv[4])
print(best, geos.geos_version_string)
