// fuzz/FuzzEdasp.cpp: libFuzzer target: a file read as Edasp (CBKFile with RUN_EDASP).
#include "FuzzBKEditor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzBKEditorFile(pData, nSize, RUN_EDASP);
    return 0;
}
