// convert/ConvertToWin.cpp: any reader to a Windows text writer. Blank runs and tabs become
// spaces, the line-end codes 0 and 10 a line feed; other control codes are dropped.
#include "convert/Converters.h"

#include "convert/CodeLoop.h"
#include "convert/ConvertCommon.h"
#include "convert/TypedStreams.h"
#include "convert/WinBlockCopy.h"
#include "convert/WinRules.h"

namespace {
constexpr uint16_t HEADER_MARK = 0x0C40;   // 40 0C: a BK text header; the next word is where
                                           // the text starts

// Steps over a leading 40 0C header, or back to where the text starts without one (after a
// byte-order mark that the reader's Open stepped over).
void SkipHeader(CBaseFile* pReader)
{
    const int64_t nStart = pReader->Tell();
    if (pReader->ReadWord() == HEADER_MARK)
        pReader->Seek(pReader->ReadWord(), SEEK_SET);
    else
        pReader->Seek(nStart, SEEK_SET);
}

} // namespace

void ConvertToWin(CBaseFile* pReader, CBaseFile* pWriter)
{
    if (!OpenStreams(pReader, pWriter))
        return;
    SkipHeader(pReader);
    CWinState st(pReader->GetRunFormat(), KeepsTabs(pWriter));
    WithTypedStreams(*pReader, *pWriter, [&st](auto& reader, auto& writer)
    {
        if (!CopyInBlocks(reader, writer, st))
            CopyCodes(reader, writer, st);
    });
    FinishWriter(pWriter);
}

CBlockCopySettings& BlockCopySettings()
{
    static CBlockCopySettings s_Settings;
    return s_Settings;
}
