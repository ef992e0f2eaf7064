// convert/ConvertToWin.cpp: any reader to a Windows text writer. Blank runs become spaces, and so
// do tabs unless the writer keeps them; the line-end codes 0 and 10 become a line feed, and
// other control codes are dropped, unless the writer keeps a PC text's control codes as they
// were read (convert/WinRules.h, KeepControlCode).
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

void CopyText(CBaseFile& reader, CBaseFile& writer)
{
    SkipHeader(&reader);
    CWinState st(reader.GetRunFormat(), writer.KeepsTabs(), writer.KeepsControls());
    WithTypedStreams(reader, writer, [&st](auto& typedReader, auto& typedWriter)
    {
        if (!CopyInBlocks(typedReader, typedWriter, st))
            CopyCodes(typedReader, typedWriter, st);
        FinishCodes(typedWriter, st);
    });
}

} // namespace

// A Windows text reader may detect its encoding along the conversion: the text is read once,
// unless the encoding found in the end is not the one read (then the output starts over). An
// output that cannot start over (standard output, a device) waits for the whole detection.
void ConvertToWin(CBaseFile* pReader, CBaseFile* pWriter)
{
    if (CWinFile* pWinReader = dynamic_cast<CWinFile*>(pReader))
        pWinReader->DetectAlong();
    if (!OpenStreams(pReader, pWriter))
        return;
    if (!pWriter->CanStartOver())
        pReader->SettleReading();
    CopyText(*pReader, *pWriter);
    if (pReader->SettleReading() && pWriter->StartOver())
    {
        pReader->ForgetLosses();             // they were read in the encoding first guessed
        CopyText(*pReader, *pWriter);
    }
    FinishWriter(pWriter);
}
