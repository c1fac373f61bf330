# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The modules of zon, written once: the one list every build, test and
# package reads (doc/design.md, "Adding a module"). The package's Makefile
# includes this file; the build (cmake/ZonModules.cmake) reads it for every
# host, and the tests, the MATLAB build, the package's INDEX and the functions
# for many machines take the list from the build.
#
# For each module NAME (a function of the user's):
#   NAME_KERNEL   its kernel, which the Octave builds export under its own name
#   NAME_SOURCES  its sources, the first of which is its gateway (NAME/NAME.cc),
#                 the rest its kernel's (zonhit's vector levels are sources of
#                 its kernel too, listed by zonhit/levels.h)
#   NAME_KIND     what it takes and gives:
#                   cells   a polygon set (the polygon-set frame); a double per
#                           polygon, in the cell array's own shape
#                   rows    a polygon set; a row of 2 doubles per polygon, in
#                           the cells' linear order (n-by-2)
#                   row     a polygon set; a logical per polygon, 1-by-n
#                   points  a polygon and a K-by-2 array of points; a logical
#                           per point, K-by-1
#                   regions a polygon set and a K-by-2 array of points, or a
#                           grid NAME(POLYGONS, XS, YS); a double per point
#                           (K-by-1) or per cell (numel(YS)-by-numel(XS)): the
#                           index of the first polygon holding it, or 0
#   NAME_FORM     the form of its error texts: bare ("argument must be ...")
#                 or named ("NAME :  argument must be ...")
#   NAME_WITH     (where given) the modules whose kernel its kernel takes in:
#                 their sources but the gateway, their vector levels included
#   NAME_GRID     (where yes; kinds points and regions, which must) it also
#                 takes a grid, NAME(POLYGON, XS, YS), giving
#                 numel(YS)-by-numel(XS) of its kind's class, which the
#                 functions for many machines split by rows (help zon_split)
MODULES := zonsurf zonmid zonturn zonhit zonmask zonwhich
zonsurf_KERNEL := polygon_area
zonsurf_SOURCES := zonsurf/zonsurf.cc zonsurf/polygon_area.cc
zonsurf_KIND := cells
zonsurf_FORM := bare
zonmid_KERNEL := polygon_centroid
zonmid_SOURCES := zonmid/zonmid.cc zonmid/polygon_centroid.cc
zonmid_KIND := rows
zonmid_FORM := bare
zonturn_KERNEL := clock_wise
zonturn_SOURCES := zonturn/zonturn.cc zonturn/clock_wise.cc
zonturn_KIND := row
zonturn_FORM := named
zonhit_KERNEL := in_polygon
zonhit_SOURCES := zonhit/zonhit.cc zonhit/in_polygon.cc zonhit/points.cc
zonhit_KIND := points
zonhit_FORM := named
zonmask_KERNEL := in_polygon_bands
zonmask_SOURCES := zonmask/zonmask.cc zonmask/bands.cc zonmask/cells.cc zonmask/scanline.cc
zonmask_KIND := points
zonmask_FORM := named
zonmask_WITH := zonhit
zonmask_GRID := yes
zonwhich_KERNEL := which_region
zonwhich_SOURCES := zonwhich/zonwhich.cc zonwhich/regions.cc
zonwhich_KIND := regions
zonwhich_FORM := named
zonwhich_WITH := zonmask zonhit
zonwhich_GRID := yes
