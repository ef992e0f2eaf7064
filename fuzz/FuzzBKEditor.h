// fuzz/FuzzBKEditor.h: the body of the Edasp and Vortex targets: a BK editor file through
// every converter. The first byte % 18 is the width given to SetTab (0, 1 and 17 keep the
// reader's own 8); the other bytes are the file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "io/BaseFile.h"

void FuzzBKEditorFile(const uint8_t* pData, size_t nSize, ERunFormat nFormat);
