// fuzz/FuzzWinText.cpp: libFuzzer target: a Windows text file in any encoding code through
// every converter. The first byte chooses the reader: byte % 6 is its encoding code (ENC_AUTO
// .. ENC_UTF16LE) and byte / 6 % 18 the width given to SetTab (0, 1 and 17 keep its own 4).
// The other bytes are the file.
#include <cstddef>
#include <cstdint>

#include "FuzzConvert.h"
#include "FuzzDir.h"
#include "streams/WinFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    const int nEncoding = pData[0] % 6;
    const int nTab = pData[0] / 6 % 18;
    const std::string strIn = FuzzPath("in.txt");
    WriteBytes(strIn, pData + 1, nSize - 1);
    auto makeReader = [&strIn, nEncoding, nTab]
    {
        std::unique_ptr<CBaseFile> p(new CWinFile(strIn, nEncoding));
        p->SetTab(nTab);
        return p;
    };
    FuzzConvert({SOURCE_WIN_TEXT, makeReader, {strIn}});
    return 0;
}
