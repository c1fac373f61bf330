# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""GEOS's prepared polygons labelling points on a map, as Python users do it
through shapely: one polygon per ring (its holes and islands are rings of
their own; a point is in a map's polygon where an odd number of its rings
hold it), each ring asked of the points that lie in its box, found through
the points sorted into a grid of buckets (as an STRtree would find them):
   geos_map.py MAP.bin POINTS.bin REPS [LABELS.bin]
POINTS.bin holds float64 x, then y. Prints the best of REPS timings, in
seconds, and GEOS's version; writes each point's first polygon (1-based, 0
for none) as int32 to LABELS.bin where given."""
import sys
import time

import numpy as np
from shapely import geos, vectorized
from shapely.geometry import Polygon

from map_file import read_map

rings, owners = read_map(sys.argv[1])
pts = np.fromfile(sys.argv[2], dtype=np.float64).reshape(2, -1)
shapes = [Polygon(np.column_stack((x, y))) for x, y in rings]
boxes = np.array([(x.min(), x.max(), y.min(), y.max()) for x, y in rings])


def labels_of(px, py):
    k = px.size
    side = max(1, int(np.sqrt(k / 64)))
    x0, x1, y0, y1 = px.min(), px.max(), py.min(), py.max()
    sx, sy = side / max(x1 - x0, 1e-300), side / max(y1 - y0, 1e-300)
    col = np.clip(((px - x0) * sx).astype(np.int64), 0, side - 1)
    row = np.clip(((py - y0) * sy).astype(np.int64), 0, side - 1)
    order = np.argsort(row * side + col, kind="stable")
    start = np.searchsorted((row * side + col)[order], np.arange(side * side + 1))
    labels = np.zeros(k, dtype=np.int32)
    ring = 0
    while ring < len(rings):
        owner = owners[ring]
        hits = []
        while ring < len(rings) and owners[ring] == owner:
            bx0, bx1, by0, by1 = boxes[ring]
            c0, c1 = np.clip((np.array([bx0, bx1]) - x0) * sx, 0, side - 1).astype(np.int64)
            r0, r1 = np.clip((np.array([by0, by1]) - y0) * sy, 0, side - 1).astype(np.int64)
            near = np.concatenate([order[start[r * side + c0]:start[r * side + c1 + 1]] for r in range(r0, r1 + 1)])
            near = near[(px[near] >= bx0) & (px[near] <= bx1) & (py[near] >= by0) & (py[near] <= by1)]
            hits.append(near[vectorized.contains(shapes[ring], px[near], py[near])])
            ring += 1
        hits = np.concatenate(hits) if hits else np.zeros(0, dtype=np.int64)
        if len(hits):
            points, times = np.unique(hits, return_counts=True)
            inside = points[times % 2 == 1]
            inside = inside[labels[inside] == 0]
            labels[inside] = owner + 1
    return labels


best = float("inf")
for _ in range(int(sys.argv[3])):
    start_time = time.perf_counter()
    labels = labels_of(pts[0], pts[1])
    best = min(best, time.perf_counter() - start_time)
if len(sys.argv) > 4:
    labels.tofile(sys.argv[4])
print(best, geos.geos_version_string)
