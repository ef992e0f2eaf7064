// driver/ListImages.h: --list: the catalog of each BK disk image that the arguments name, a
// heading per volume and a line per entry on standard output, and nothing written.
#pragma once
#include "driver/BatchLoop.h"

CBatchResult RunListImages(char** ppArgs, int nArgs);
