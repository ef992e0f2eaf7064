// convert/ConvertToVortex.cpp: any reader to a Vortex file. Every blank run becomes run bytes
// 1..8, every line end a hard (10) or soft (0) line-end byte, chosen by looking ahead.
#include "convert/Converters.h"

#include "convert/BKBlockCopy.h"
#include "convert/CodeLoop.h"
#include "convert/CodeScanner.h"
#include "convert/ConvertCommon.h"
#include "convert/TypedStreams.h"
#include "convert/VortexLookAhead.h"

namespace {
// The smallest indentation before any line but the first has begun with a character: a next
// line then counts as indented deeper only with more blank columns than this.
constexpr int64_t NO_INDENT_YET = 1000000;

struct CVortexState
{
    int64_t m_nColumn = 0;      // where the next character would stand
    int64_t m_nBlanks = 0;      // blank columns read and not yet written
    int64_t m_nIndent = 0;      // blank columns read on this line while m_bLineStart was set
    int64_t m_nMinIndent = NO_INDENT_YET;   // only ever falls
    bool m_bLineStart = false;  // set by every line end written, so never on the first line
    uint16_t m_chLast = 0;      // the last character written
};

// The bijective base-8 digits of n (1..MAX_BLANKS), least significant first:
// n = d0 + 8*d1 + 64*d2 + 512*d3 with every digit 1..8. 72 is 8, 8; 73 is 1, 1, 1.
template <class TWriter>
void WriteRunDigits(TWriter& writer, int64_t n)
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
        writer.WriteByte(static_cast<unsigned>(d));
    }
    writer.WriteByte(static_cast<unsigned>(n));
}

// A reader takes at most CBlankRun::MAX_DIGITS codes as one run, so a longer run goes out as
// full runs 8, 8, 8, 8 (MAX_BLANKS each) and then the digits of what is left.
template <class TWriter>
void WriteBlankRun(TWriter& writer, int64_t n)
{
    for (; n > CBlankRun::MAX_BLANKS; n -= CBlankRun::MAX_BLANKS)
        WriteRunDigits(writer, CBlankRun::MAX_BLANKS);
    WriteRunDigits(writer, n);
}

// A line end is 10 after a line with no column at all, else what the look-ahead chooses.
// Blanks before a line end are dropped.
template <class TWriter>
void OnLineEnd(CBaseFile& reader, TWriter& writer, CVortexState& st, int nLineEnd)
{
    const uint8_t nByte = st.m_nColumn == 0
        ? VORTEX_HARD_END
        : CheckParagraphEnd(&reader, nLineEnd, st.m_nMinIndent, st.m_chLast);
    writer.WriteByte(nByte);
    st.m_bLineStart = true;
    st.m_nBlanks = 0;
    st.m_nIndent = 0;
    st.m_nColumn = 0;
}

// A control code of a BK editor file takes no column and is no character of the text: the
// line start, the indentation and the last character stay as they were, so the paragraph marks
// are those of the text without it. The blanks before it go first, to keep the bytes in order.
template <class TWriter>
void OnControl(TWriter& writer, CVortexState& st, uint16_t ch)
{
    if (st.m_nBlanks > 0)
    {
        WriteBlankRun(writer, st.m_nBlanks);
        st.m_nBlanks = 0;
    }
    writer.WriteByte(ch);
}

// The first character of a line that began after a line end sets the smallest indentation.
template <class TWriter>
SKRIB_ALWAYS_INLINE void OnCharacter(TWriter& writer, CVortexState& st, uint16_t ch)
{
    if (st.m_bLineStart)
    {
        st.m_bLineStart = false;
        if (st.m_nIndent < st.m_nMinIndent)
            st.m_nMinIndent = st.m_nIndent;
    }
    if (st.m_nBlanks > 0)
    {
        WriteBlankRun(writer, st.m_nBlanks);
        st.m_nBlanks = 0;
    }
    st.m_chLast = ch;
    writer.WriteChar(ch);
    ++st.m_nColumn;
}

//  kind        writes                                  column     blanks   indentation
//  blanks      nothing yet                             + n        + n      + n at a line start
//  line end    10 or 0, as OnLineEnd chooses           0          dropped  0
//  pair end    nothing                                 unchanged
//  control     the blanks as one run, then the byte    unchanged  0        unchanged
//  character   the blanks as one run, then the code    + 1        0
template <class TReader, class TWriter>
SKRIB_ALWAYS_INLINE void OnCode(TReader& reader, TWriter& writer, CVortexState& st, const CCodeScanner& scanner,
            ECodeKind nKind, uint16_t ch, int64_t nBlanks)
{
    switch (nKind)
    {
    case CODE_BLANKS:
        st.m_nColumn += nBlanks;
        st.m_nBlanks += nBlanks;
        if (st.m_bLineStart)
            st.m_nIndent += nBlanks;
        break;
    case CODE_LINE_END:
        OnLineEnd(reader, writer, st, scanner.GetLineEnd());
        break;
    case CODE_PAIR_END:
        break;
    case CODE_CONTROL:
        OnControl(writer, st, ch);
        break;
    case CODE_CHARACTER:
        OnCharacter(writer, st, ch);
        break;
    }
}
} // namespace

void ConvertToVortex(CBaseFile* pReader, CBaseFile* pWriter)
{
    if (!OpenStreams(pReader, pWriter))
        return;
    CVortexState st;
    CCodeScanner scanner(pReader->GetRunFormat(), pReader->GetTab());
    WithTypedStreams(*pReader, *pWriter, [&st, &scanner](auto& reader, auto& writer)
    {
        const auto onCode = [&](uint16_t ch)
        {
            int64_t nBlanks = 0;
            const ECodeKind nKind = scanner.Scan(ch, st.m_nColumn, nBlanks);
            OnCode(reader, writer, st, scanner, nKind, ch, nBlanks);
            return nKind == CODE_CHARACTER;
        };
        // A single blank is the run byte 1; after a character the line has begun, so only the
        // column and the last character change.
        if (CopyToBKInBlocks(reader, writer, 1, st.m_nColumn, st.m_chLast, onCode))
            return;
        ForEachCode(reader, [&](uint16_t ch)
        {
            onCode(ch);
            return true;
        });
    });
    pReader->Close();
    FinishWriter(pWriter);
}
