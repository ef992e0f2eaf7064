// fuzz/FuzzBKEditor.cpp: a BK editor file read as Edasp or as Vortex.
#include "FuzzBKEditor.h"

#include "FuzzConvert.h"
#include "FuzzDir.h"
#include "streams/BKFile.h"

void FuzzBKEditorFile(const uint8_t* pData, size_t nSize, ERunFormat nFormat)
{
    if (nSize == 0)
        return;
    const int nTab = pData[0] % 18;
    const std::string strIn = FuzzPath("in.bk");
    // An input of one byte gives an empty file, which still goes through.
    WriteBytes(strIn, pData + 1, nSize - 1);
    // FuzzConvert calls this for a fresh reader per conversion, all before strIn goes out of
    // scope.
    auto makeReader = [&strIn, nFormat, nTab]
    {
        std::unique_ptr<CBaseFile> p(new CBKFile(strIn, nFormat));
        p->SetTab(nTab);
        return p;
    };
    FuzzConvert({SOURCE_BK_EDITOR, makeReader, {strIn}});
}
