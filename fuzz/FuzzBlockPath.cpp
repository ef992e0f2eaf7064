// fuzz/FuzzBlockPath.cpp: libFuzzer target: the block paths against the per-character path.
// The first byte chooses the reader (Windows text in one of its encodings, or a BK editor file)
// and its tab width, the second the writer (Windows text in an encoding and form, or an Edasp or
// Vortex file), the third the longest span the block path takes at once; the other bytes are
// the file. Both paths must write the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzDir.h"
#include "FuzzFail.h"
#include "convert/BlockCodecs.h"
#include "convert/Converters.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/FileBytes.h"

namespace {
const int g_Encodings[] = {ENC_AUTO, ENC_BK_SET, ENC_OEM866, ENC_WIN1251, ENC_UTF8, ENC_UTF16LE, ENC_KOI8_R};
const int g_WriterEncodings[] = {ENC_UTF16LE, ENC_UTF8, ENC_WIN1251, ENC_OEM866, ENC_BK_SET, ENC_KOI8_R};

std::string Convert(uint8_t nReader, uint8_t nWriter, bool bBlocks, size_t nSpan)
{
    BlockCopySettings() = {bBlocks, nSpan};
    const std::string strIn = FuzzPath("in.txt");
    const std::string strOut = FuzzPath("out.txt");
    RemoveFile(strOut);
    {
        std::unique_ptr<CBaseFile> pReader;
        const int nKind = nReader % 9;
        if (nKind < 7)
            pReader.reset(new CWinFile(strIn, g_Encodings[nKind]));
        else
            pReader.reset(new CBKFile(strIn, nKind == 7 ? RUN_VORTEX : RUN_EDASP));
        pReader->SetTab(nReader / 9 % 18);
        const int nWriterKind = nWriter % 8;
        if (nWriterKind < 6)
        {
            CWinFile writer(strOut, g_WriterEncodings[nWriterKind]);
            const bool bUnix = nWriter / 8 % 2;
            writer.SetTextForm({bUnix, bUnix, bUnix});
            ConvertToWin(pReader.get(), &writer);
        }
        else
        {
            CBKFile writer(strOut, nWriterKind == 6 ? RUN_EDASP : RUN_VORTEX);
            (nWriterKind == 6 ? ConvertToEdasp : ConvertToVortex)(pReader.get(), &writer);
        }
    }
    BlockCopySettings() = {};
    return ReadFileBytes(strOut);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 3)
        return 0;
    WriteBytes(FuzzPath("in.txt"), pData + 3, nSize - 3);
    const size_t nSpan = pData[2] < 200 ? pData[2] % 40 + 1 : SIZE_MAX;
    const std::string strWant = Convert(pData[0], pData[1], false, SIZE_MAX);
    if (Convert(pData[0], pData[1], true, nSpan) != strWant)
        FuzzFail("the block path wrote other bytes than the per-character path",
                 "reader " + std::to_string(pData[0]) + ", writer " + std::to_string(pData[1])
                     + ", span " + std::to_string(nSpan));
    return 0;
}
