# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""Maps as the benchmarks hand them to and from Python: a file of int64 R
(rings), R int64 vertex counts, R int64 polygon indices (0-based, the
polygon each ring belongs to, in rising order), then each ring's float64 x,
then y."""
import numpy as np


def read_map(path):
    """The map's rings, each a pair of arrays (x, y), and their polygons."""
    head = np.fromfile(path, dtype=np.int64, count=1)
    r = int(head[0])
    meta = np.fromfile(path, dtype=np.int64, count=1 + 2 * r)
    counts, polygons = meta[1:1 + r], meta[1 + r:1 + 2 * r]
    coords = np.fromfile(path, dtype=np.float64, offset=8 * (1 + 2 * r))
    rings, at = [], 0
    for c in counts:
        c = int(c)
        rings.append((coords[at:at + c], coords[at + c:at + 2 * c]))
        at += 2 * c
    return rings, polygons


def write_map(path, rings, polygons):
    """Writes rings (pairs of arrays) and their polygons in that layout."""
    with open(path, "wb") as f:
        np.array([len(rings)], dtype=np.int64).tofile(f)
        np.array([len(x) for x, _ in rings], dtype=np.int64).tofile(f)
        np.asarray(polygons, dtype=np.int64).tofile(f)
        for x, y in rings:
            np.asarray(x, dtype=np.float64).tofile(f)
            np.asarray(y, dtype=np.float64).tofile(f)
