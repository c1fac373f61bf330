# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""GEOS's prepared polygon, as Python users call it through shapely:
   geos_contains.py POLYGON.bin POINTS.bin REPS
POLYGON.bin and POINTS.bin hold float64 x, then y (M and K values each);
prints the best of REPS timings of shapely.vectorized.contains, in seconds,
the count of points inside, and GEOS's version."""
import sys
import time

import numpy as np
from shapely import geos, vectorized
from shapely.geometry import Polygon

ring = np.fromfile(sys.argv[1], dtype=np.float64).reshape(2, -1)
pts = np.fromfile(sys.argv[2], dtype=np.float64).reshape(2, -1)
polygon = Polygon(np.column_stack(ring))
best = float("inf")
for _ in range(int(sys.argv[3])):
    start = time.perf_counter()
    inside = vectorized.contains(polygon, pts[0], pts[1])
    best = min(best, time.perf_counter() - start)
print(best, int(inside.sum()), geos.geos_version_string)
