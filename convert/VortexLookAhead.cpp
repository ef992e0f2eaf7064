// convert/VortexLookAhead.cpp: reads the start of the next line to choose a Vortex line end.
#include "convert/VortexLookAhead.h"

#include "convert/ConvertCommon.h"

namespace {
bool EndsSentence(uint16_t ch)
{ return ch == '.' || ch == '!' || ch == '?' || ch == ':' || ch == ';'; }
} // namespace

uint8_t CheckParagraphEnd(CBaseFile* pReader, int nLineEnd, int64_t nMinIndent, uint16_t chLast)
{
    const int64_t nStart = pReader->Tell();
    const ERunFormat nFormat = pReader->GetRunFormat();
    CBlankRun run(nFormat);
    int64_t nBlanks = 0;              // blank columns in front of the next line's first character
    uint8_t nResult = VORTEX_HARD_END;
    while (!pReader->IsEOF())
    {
        const uint16_t ch = pReader->ReadChar();
        if (pReader->IsEOF())         // the input ends before another character comes: hard
            break;
        if (nFormat != RUN_NONE && IsRunCode(ch))
        {
            nBlanks += run.Expand(ch);
            continue;
        }
        run.Reset();
        if (IsLineEndCode(ch))
        {
            if (!CompletesLineEndPair(nLineEnd, ch, nFormat))
                break;                // a line end of its own: an empty line follows, hard
        }                             // else the LF of a CR LF: passed over
        else if (ch == '\t')
            nBlanks = NextTabStop(nBlanks, pReader->GetTab());
        else if (ch == ' ')
            ++nBlanks;
        else
        {
            if (nBlanks <= nMinIndent || !EndsSentence(chLast))
                nResult = VORTEX_SOFT_END;
            break;
        }
    }
    // Seek also clears the end-of-file indicator and, in a UTF-8 reader, the low half of a
    // character beyond U+FFFF read here: the whole sequence is read again.
    pReader->Seek(nStart, SEEK_SET);
    return nResult;
}
