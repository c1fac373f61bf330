# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DZIP=<file.zip> -DDIR=<folder> -P unpack_zip.cmake
# Unpacks the zip into an emptied folder, as a user would.
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${DIR}")
message(STATUS "unpacked ${ZIP} into ${DIR}")
