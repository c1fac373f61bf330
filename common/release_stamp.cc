// Copyright (c) 2026 The zon developers
// SPDX-License-Identifier: MIT

// The release stamp the MATLAB host asks of a module when it loads it: the
// release the module was built for (0x2017a) and the interface version (0).
#include "host.h"

ZON_ENTRY void mexfilerequiredapiversion(unsigned int* built_by_release, unsigned int* target_api) {
    *built_by_release = 0x2017a;
    *target_api = 0;
}
