// convert/ConvertToVortex.cpp: any reader to a Vortex file. Every blank run becomes run bytes
// 1..8, every line end a hard (10) or soft (0) line-end byte, chosen by looking ahead.
#include "convert/Converters.h"

#include "convert/ConvertCommon.h"
#include "convert/TypedStreams.h"
#include "convert/VortexLookAhead.h"

namespace {
constexpr int64_t NO_INDENT_YET = 1000000;   // no later line has begun with a character yet

struct CVortexState
{
    explicit CVortexState(ERunFormat nFormat) : m_nFormat(nFormat), m_Run(nFormat) {}
    ERunFormat m_nFormat;       // RUN_NONE: codes 1..8 are control characters, not blanks
    int64_t m_nColumn = 0;      // where the next character would stand
    int64_t m_nBlanks = 0;      // blank columns read and not yet written
    int64_t m_nIndent = 0;      // blank columns read on this line while m_bLineStart was set
    int64_t m_nMinIndent = NO_INDENT_YET;   // only ever falls
    int m_nLineEnd = 0;         // line-end memory: LineEndFlag of the code just met, or 0
    bool m_bLineStart = false;  // set by every line end written, so never on the first line
    uint16_t m_chLast = 0;      // the last character written
    CBlankRun m_Run;            // the blank run of a BK editor reader being read
};

// The bijective base-8 digits of n (1..MAX_BLANKS), least significant first:
// n = d0 + 8*d1 + 64*d2 + 512*d3 with every digit 1..8. 72 is 8, 8; 73 is 1, 1, 1.
template <class TWriter>
void WriteRunDigits(TWriter* pWriter, int64_t n)
{
    while (n > 8)
    {
        int64_t d = n % 8;
        n /= 8;
        if (d == 0)
        {
            d = 8;
            --n;
        }
        pWriter->WriteByte(static_cast<unsigned>(d));
    }
    pWriter->WriteByte(static_cast<unsigned>(n));
}

// A reader takes at most CBlankRun::MAX_DIGITS codes as one run, so a longer run goes out as
// full runs 8, 8, 8, 8 (MAX_BLANKS each) and then the digits of what is left.
template <class TWriter>
void WriteBlankRun(TWriter* pWriter, int64_t n)
{
    for (; n > CBlankRun::MAX_BLANKS; n -= CBlankRun::MAX_BLANKS)
        WriteRunDigits(pWriter, CBlankRun::MAX_BLANKS);
    WriteRunDigits(pWriter, n);
}

//  memory  code  writes                                 (flags: 1 = code 0, 2 = LF, 4 = CR)
//  empty   LF    a line end; remember LF
//  LF      LF    a line end (an empty line)
//  LF      CR    nothing: the pair is complete; forget
// A line end is 10 after a line with no column at all, else what the look-ahead chooses.
// Blanks before a line end are dropped.
template <class TReader, class TWriter>
void OnLineEnd(TReader* pReader, TWriter* pWriter, CVortexState& st, uint16_t ch)
{
    if (CompletesLineEndPair(st.m_nLineEnd, ch, st.m_nFormat))
    {
        st.m_nLineEnd = 0;
        return;
    }
    st.m_nLineEnd = LineEndFlag(ch);
    const uint8_t nByte = st.m_nColumn == 0
        ? VORTEX_HARD_END
        : CheckParagraphEnd(pReader, st.m_nLineEnd, st.m_nMinIndent, st.m_chLast);
    pWriter->WriteByte(nByte);
    st.m_bLineStart = true;
    st.m_nBlanks = 0;
    st.m_nIndent = 0;
    st.m_nColumn = 0;
}

void AddBlanks(CVortexState& st, int64_t n)
{
    st.m_nColumn += n;
    st.m_nBlanks += n;
    if (st.m_bLineStart)
        st.m_nIndent += n;
}

// The first character of a line that began after a line end sets the smallest indentation.
template <class TWriter>
inline void OnCharacter(TWriter* pWriter, CVortexState& st, uint16_t ch)
{
    if (st.m_bLineStart)
    {
        st.m_bLineStart = false;
        if (st.m_nIndent < st.m_nMinIndent)
            st.m_nMinIndent = st.m_nIndent;
    }
    if (st.m_nBlanks > 0)
    {
        WriteBlankRun(pWriter, st.m_nBlanks);
        st.m_nBlanks = 0;
    }
    st.m_chLast = ch;
    pWriter->WriteChar(ch);
    ++st.m_nColumn;
}

template <class TReader, class TWriter>
inline void OnCode(TReader* pReader, TWriter* pWriter, CVortexState& st, uint16_t ch)
{
    if (st.m_nFormat != RUN_NONE && IsRunCode(ch))
    {
        st.m_nLineEnd = 0;
        AddBlanks(st, st.m_Run.Expand(ch));
        return;
    }
    st.m_Run.Reset();
    if (IsLineEndCode(ch))
    {
        OnLineEnd(pReader, pWriter, st, ch);
        return;
    }
    st.m_nLineEnd = 0;
    if (ch == ' ')
        AddBlanks(st, 1);
    else if (ch == '\t')
        AddBlanks(st, NextTabStop(st.m_nColumn, pReader->GetTab()) - st.m_nColumn);
    else
        OnCharacter(pWriter, st, ch);
}

// OnCode and the per-character steps it calls are inline, so that the compiler may take them
// into this loop along with the streams' own ReadChar and WriteChar.
template <class TReader, class TWriter>
void CopyText(TReader* pReader, TWriter* pWriter, CVortexState& st)
{
    while (!pReader->IsEOF())
    {
        const uint16_t ch = pReader->ReadChar();
        if (pReader->IsEOF())               // the code read at the end is not text
            break;
        OnCode(pReader, pWriter, st, ch);
    }
}
} // namespace

void ConvertToVortex(CBaseFile* pReader, CBaseFile* pWriter)
{
    if (!OpenStreams(pReader, pWriter))
        return;
    CVortexState st(pReader->GetRunFormat());
    WithTypedStreams(*pReader, *pWriter,
                     [&st](auto& reader, auto& writer) { CopyText(&reader, &writer, st); });
    pReader->Close();
    FinishWriter(pWriter);
}
