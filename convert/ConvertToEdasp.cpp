// convert/ConvertToEdasp.cpp: any reader to an Edasp file. Blank runs become tab bytes on the
// writer's tab stops and run bytes 1..7 elsewhere; every line end becomes the byte 10.
#include "convert/Converters.h"

#include "convert/ConvertCommon.h"
#include "convert/TypedStreams.h"

namespace {
constexpr unsigned SINGLE_BLANK = 32;   // one blank column is written as a space
constexpr unsigned TAB_BYTE = 9;
constexpr int64_t MAX_RUN_BYTE = 7;

struct CEdaspState
{
    CEdaspState(ERunFormat nFormat, int nOutTab) : m_nFormat(nFormat), m_nOutTab(nOutTab),
                                                   m_Run(nFormat) {}
    ERunFormat m_nFormat;      // RUN_NONE: codes 1..8 are control characters, not blanks
    int m_nOutTab;             // the writer's tab width: where tab bytes take the text
    int64_t m_nColumn = 0;     // where the next character would stand
    int64_t m_nBlanks = 0;     // blank columns read and not yet written
    int m_nLineEnd = 0;        // line-end memory: LineEndFlag of the code just met, or 0
    CBlankRun m_Run;           // the blank run of a BK editor reader being read
};

// n > 0 blanks in front of a character at st.m_nColumn:
//  n = 1                       the byte 32
//  column on a tab stop        one byte 9 per tab width, the last part rounded up
//  otherwise                   bytes 7 and a last byte of 1..7
template <class TWriter>
void WriteBlanks(TWriter* pWriter, CEdaspState& st)
{
    int64_t n = st.m_nBlanks;
    st.m_nBlanks = 0;
    if (n == 1)
        pWriter->WriteByte(SINGLE_BLANK);
    else if (st.m_nColumn % st.m_nOutTab == 0)
        for (; n > 0; n -= st.m_nOutTab)
            pWriter->WriteByte(TAB_BYTE);
    else
        for (; n > 0; n -= MAX_RUN_BYTE)
            pWriter->WriteByte(static_cast<unsigned>(n < MAX_RUN_BYTE ? n : MAX_RUN_BYTE));
}

//  memory  code  writes                       (flags: 1 = code 0, 2 = LF, 4 = CR)
//  empty   LF    a line end; remember LF
//  LF      LF    a line end (an empty line)
//  LF      CR    nothing: the pair is complete; forget
// Blanks before a line end are dropped.
template <class TWriter>
void OnLineEnd(TWriter* pWriter, CEdaspState& st, uint16_t ch)
{
    if (CompletesLineEndPair(st.m_nLineEnd, ch, st.m_nFormat))
    {
        st.m_nLineEnd = 0;
        return;
    }
    st.m_nLineEnd = LineEndFlag(ch);
    pWriter->WriteChar(0);               // the BK writer stores the code 0 as the byte 10
    st.m_nColumn = 0;
    st.m_nBlanks = 0;
}

void AddBlanks(CEdaspState& st, int64_t n)
{
    st.m_nBlanks += n;
    st.m_nColumn += n;
}

template <class TReader, class TWriter>
inline void OnText(TReader* pReader, TWriter* pWriter, CEdaspState& st, uint16_t ch)
{
    st.m_nLineEnd = 0;
    if (ch == ' ')
        AddBlanks(st, 1);
    else if (ch == '\t')
        AddBlanks(st, NextTabStop(st.m_nColumn, pReader->GetTab()) - st.m_nColumn);
    else
    {
        if (st.m_nBlanks > 0)
            WriteBlanks(pWriter, st);
        pWriter->WriteChar(ch);
        ++st.m_nColumn;
    }
}

template <class TReader, class TWriter>
inline void OnCode(TReader* pReader, TWriter* pWriter, CEdaspState& st, uint16_t ch)
{
    if (st.m_nFormat != RUN_NONE && IsRunCode(ch))
    {
        st.m_nLineEnd = 0;
        AddBlanks(st, st.m_Run.Expand(ch));
        return;
    }
    st.m_Run.Reset();
    if (IsLineEndCode(ch))
        OnLineEnd(pWriter, st, ch);
    else
        OnText(pReader, pWriter, st, ch);
}

// OnCode and the per-character steps it calls are inline, so that the compiler may take them
// into this loop along with the streams' own ReadChar and WriteChar.
template <class TReader, class TWriter>
void CopyText(TReader* pReader, TWriter* pWriter, CEdaspState& st)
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

void ConvertToEdasp(CBaseFile* pReader, CBaseFile* pWriter)
{
    if (!OpenStreams(pReader, pWriter))
        return;
    CEdaspState st(pReader->GetRunFormat(), pWriter->GetTab());
    WithTypedStreams(*pReader, *pWriter,
                     [&st](auto& reader, auto& writer) { CopyText(&reader, &writer, st); });
    FinishWriter(pWriter);
}
