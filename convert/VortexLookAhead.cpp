// convert/VortexLookAhead.cpp: reads the start of the next line to choose a Vortex line end.
#include "convert/VortexLookAhead.h"

#include "convert/CodeLoop.h"
#include "convert/CodeScanner.h"

namespace {
bool EndsSentence(uint16_t ch)
{ return ch == '.' || ch == '!' || ch == '?' || ch == ':' || ch == ';'; }
} // namespace

//  kind of the next code             the line end
//  blanks (run codes, spaces, tabs)  counted in front of the next line, go on
//  pair end (the LF of a CR LF)      passed over, go on
//  control code of a BK editor file  passed over (it takes no column), go on
//  line end                          hard: an empty line follows
//  character                         hard if deeper than nMinIndent after ".!?:;", else soft
//  the end of the input              hard
uint8_t CheckParagraphEnd(CBaseFile* pReader, int nLineEnd, int64_t nMinIndent, uint16_t chLast)
{
    const int64_t nStart = pReader->Tell();
    CCodeScanner scanner(pReader->GetRunFormat(), pReader->GetTab(), nLineEnd, false);
    int64_t nIndent = 0;              // blank columns in front of the next line's first character
    uint8_t nResult = VORTEX_HARD_END;
    ForEachCode(*pReader, [&](uint16_t ch)
    {
        int64_t nBlanks = 0;
        switch (scanner.Scan(ch, nIndent, nBlanks))
        {
        case CODE_BLANKS:
            nIndent += nBlanks;
            return true;
        case CODE_PAIR_END:
        case CODE_CONTROL:
            return true;
        case CODE_LINE_END:
            return false;
        case CODE_CHARACTER:
            if (nIndent <= nMinIndent || !EndsSentence(chLast))
                nResult = VORTEX_SOFT_END;
            return false;
        }
        return false;
    });
    // Seek also clears the end-of-file indicator and, in a UTF-8 reader, the low half of a
    // character beyond U+FFFF read here: the whole sequence is read again.
    pReader->Seek(nStart, SEEK_SET);
    return nResult;
}
