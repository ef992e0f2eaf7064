// driver/DetectOnly.h: --detect: the encoding of each file, as a line "NAME: ENCODING" on
// standard output (ENCODING as iconv spells it), and nothing written.
#pragma once
#include "driver/BatchLoop.h"

// A binary file (detect/TextOrBinary.h) is named "binary", an empty file "empty", and a text
// without a byte above 7F and without NUL "ASCII".
CBatchResult RunDetectOnly(char** ppArgs, int nArgs, const CExpandRules& rules);
