# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""Maps no one here drew, and a tessellation, as map files (map_file.py):
   map_sources.py naturalearth MAP.bin   Natural Earth's countries, bundled
                                         with python3-geopandas: each
                                         polygon's rings, holes included
   map_sources.py voronoi N SEED MAP.bin the Voronoi cells of N random seeds
                                         in the unit square (scipy), those
                                         of finite cells, each its own region
Prints the count of polygons and of rings."""
import sys

import numpy as np

from map_file import write_map


def naturalearth(path):
    import geopandas
    world = geopandas.read_file(geopandas.datasets.get_path("naturalearth_lowres"))
    rings, polygons = [], []
    for index, shape in enumerate(world.geometry):
        parts = list(shape.geoms) if shape.geom_type == "MultiPolygon" else [shape]
        for part in parts:
            for ring in [part.exterior] + list(part.interiors):
                x, y = np.asarray(ring.coords).T
                rings.append((x, y))
                polygons.append(index)
    write_map(path, rings, polygons)
    print(len(world), len(rings))


def voronoi(n, seed, path):
    from scipy.spatial import Voronoi
    rng = np.random.default_rng(seed)
    cells = Voronoi(rng.random((n, 2)))
    rings, polygons = [], []
    for region in cells.regions:
        if len(region) < 3 or -1 in region:
            continue
        x, y = cells.vertices[region].T
        rings.append((np.append(x, x[0]), np.append(y, y[0])))
        polygons.append(len(polygons))
    write_map(path, rings, polygons)
    print(len(rings), len(rings))


if sys.argv[1] == "naturalearth":
    naturalearth(sys.argv[2])
else:
    voronoi(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4])
