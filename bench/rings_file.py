# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""The rings of a map as the benchmarks hand them to Python: a file of int64
N, N int64 vertex counts, then each ring's float64 x, then y."""
import numpy as np


def read_rings(path):
    """The file's rings, each a pair of arrays (x, y)."""
    raw = np.fromfile(path, dtype=np.int64)
    n = int(raw[0])
    coords = np.fromfile(path, dtype=np.float64)[1 + n:]
    rings, at = [], 0
    for c in raw[1:1 + n]:
        c = int(c)
        rings.append((coords[at:at + c], coords[at + c:at + 2 * c]))
        at += 2 * c
    return rings
