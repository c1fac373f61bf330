# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The modules of zon, written once: each is a function of the user's, its
# kernel (which the Octave builds export under its own name) and its sources,
# the first of which is its gateway (NAME/NAME.cc), the rest its kernel's. The
# package's Makefile includes this file; the build (cmake/ZonModules.cmake)
# reads it for every host, and the tests and the MATLAB build take the list
# from the build. zonhit's vector levels are sources of its kernel too, listed
# by zonhit/levels.h.
MODULES := zonsurf zonmid zonturn zonhit
zonsurf_KERNEL := polygon_area
zonsurf_SOURCES := zonsurf/zonsurf.cc zonsurf/polygon_area.cc
zonmid_KERNEL := polygon_centroid
zonmid_SOURCES := zonmid/zonmid.cc zonmid/polygon_centroid.cc
zonturn_KERNEL := clock_wise
zonturn_SOURCES := zonturn/zonturn.cc zonturn/clock_wise.cc
zonhit_KERNEL := in_polygon
zonhit_SOURCES := zonhit/zonhit.cc zonhit/in_polygon.cc zonhit/points.cc
