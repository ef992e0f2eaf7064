// convert/ConvertToEdasp.cpp: any reader to an Edasp file. Blank runs become tab bytes on the
// writer's tab stops and run bytes 1..7 elsewhere; every line end becomes the byte 10.
#include "convert/Converters.h"

#include "convert/BKBlockCopy.h"
#include "convert/CodeLoop.h"
#include "convert/CodeScanner.h"
#include "convert/ConvertCommon.h"
#include "convert/TypedStreams.h"

namespace {
constexpr unsigned SINGLE_BLANK = 32;   // one blank column is written as a space
constexpr unsigned TAB_BYTE = 9;
constexpr int64_t MAX_RUN_BYTE = 7;

struct CEdaspState
{
    int m_nOutTab;             // the writer's tab width: where tab bytes take the text
    int64_t m_nColumn = 0;     // where the next character would stand
    int64_t m_nBlanks = 0;     // blank columns read and not yet written
};

// n > 0 blanks in front of a character at st.m_nColumn:
//  n = 1                       the byte 32
//  column on a tab stop        one byte 9 per tab width, the last part rounded up
//  otherwise                   bytes 7 and a last byte of 1..7
template <class TWriter>
void WriteBlanks(TWriter& writer, CEdaspState& st)
{
    int64_t n = st.m_nBlanks;
    st.m_nBlanks = 0;
    if (n == 1)
        writer.WriteByte(SINGLE_BLANK);
    else if (st.m_nColumn % st.m_nOutTab == 0)
        for (; n > 0; n -= st.m_nOutTab)
            writer.WriteByte(TAB_BYTE);
    else
        for (; n > 0; n -= MAX_RUN_BYTE)
            writer.WriteByte(static_cast<unsigned>(n < MAX_RUN_BYTE ? n : MAX_RUN_BYTE));
}

//  kind        writes                             column      pending blanks
//  blanks      nothing yet                        + n         + n
//  line end    10 (the code 0 through the BK set)  0           dropped
//  pair end    nothing                            unchanged   unchanged
//  control     the pending blanks, then the byte  unchanged   0
//  character   the pending blanks, then the code  + 1         0
template <class TWriter>
SKRIB_ALWAYS_INLINE void OnCode(TWriter& writer, CEdaspState& st, ECodeKind nKind, uint16_t ch, int64_t nBlanks)
{
    switch (nKind)
    {
    case CODE_BLANKS:
        st.m_nBlanks += nBlanks;
        st.m_nColumn += nBlanks;
        break;
    case CODE_LINE_END:
        writer.WriteChar(0);               // the BK writer stores the code 0 as the byte 10
        st.m_nColumn = 0;
        st.m_nBlanks = 0;
        break;
    case CODE_PAIR_END:
        break;
    case CODE_CONTROL:
        if (st.m_nBlanks > 0)
            WriteBlanks(writer, st);
        writer.WriteByte(ch);              // as it was, not as a picture of the BK set
        break;
    case CODE_CHARACTER:
        if (st.m_nBlanks > 0)
            WriteBlanks(writer, st);
        writer.WriteChar(ch);
        ++st.m_nColumn;
        break;
    }
}
} // namespace

void ConvertToEdasp(CBaseFile* pReader, CBaseFile* pWriter)
{
    if (!OpenStreams(pReader, pWriter))
        return;
    CEdaspState st{pWriter->GetTab()};
    CCodeScanner scanner(pReader->GetRunFormat(), pReader->GetTab());
    WithTypedStreams(*pReader, *pWriter, [&st, &scanner](auto& reader, auto& writer)
    {
        const auto onCode = [&](uint16_t ch)
        {
            int64_t nBlanks = 0;
            const ECodeKind nKind = scanner.Scan(ch, st.m_nColumn, nBlanks);
            OnCode(writer, st, nKind, ch, nBlanks);
            return nKind == CODE_CHARACTER;
        };
        uint16_t chLast = 0;
        if (CopyToBKInBlocks(reader, writer, SINGLE_BLANK, st.m_nColumn, chLast, onCode))
            return;
        ForEachCode(reader, [&](uint16_t ch)
        {
            onCode(ch);
            return true;
        });
    });
    FinishWriter(pWriter);
}
