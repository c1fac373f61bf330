# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
"""What the GDAL benchmarks share: the grid of their command line, and the
best of REPS burns of a layer into a raster in memory, timed as Python
users would run them through python3-gdal."""
import time

from osgeo import gdal, ogr

gdal.UseExceptions()
gdal.PushErrorHandler("CPLQuietErrorHandler")  # no spatial reference: none is needed


def grid_args(argv):
    """X0 DX NX Y0 DY NY REPS from argv[0:7]: pixel centres X0 + i * DX by
    Y0 + j * DY, and the count of timed runs."""
    return (float(argv[0]), float(argv[1]), int(argv[2]), float(argv[3]), float(argv[4]), int(argv[5]),
            int(argv[6]))


def polygon_of(x, y):
    """An OGR polygon of the ring of vertices x, y (closed by OGR)."""
    ring = ogr.Geometry(ogr.wkbLinearRing)
    for vx, vy in zip(x, y):
        ring.AddPoint_2D(float(vx), float(vy))
    ring.CloseRings()
    polygon = ogr.Geometry(ogr.wkbPolygon)
    polygon.AddGeometry(ring)
    return polygon


def best_burn(layer, grid, data_type, **rasterize):
    """The best of the grid's REPS runs: the burn alone (gdal.RasterizeLayer
    at pixel centres into a raster made beforehand, with `rasterize` as its
    keywords) and the whole way to an array (made, burnt, read as numpy's),
    in seconds, and the last run's array."""
    x0, dx, nx, y0, dy, ny, reps = grid
    best = whole = float("inf")
    values = None
    for _ in range(reps):
        start = time.perf_counter()
        raster = gdal.GetDriverByName("MEM").Create("", nx, ny, 1, data_type)
        raster.SetGeoTransform((x0 - dx / 2, dx, 0, y0 - dy / 2, 0, dy))
        burn = time.perf_counter()
        gdal.RasterizeLayer(raster, [1], layer, **rasterize)
        burnt = time.perf_counter()
        values = raster.GetRasterBand(1).ReadAsArray()
        end = time.perf_counter()
        best, whole = min(best, burnt - burn), min(whole, end - start)
        raster = None
    return best, whole, values
