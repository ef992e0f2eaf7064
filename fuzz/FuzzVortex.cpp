// fuzz/FuzzVortex.cpp: libFuzzer target: a file read as Vortex (CBKFile with RUN_VORTEX).
#include "FuzzBKEditor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzBKEditorFile(pData, nSize, RUN_VORTEX);
    return 0;
}
