// convert/ConvertToWin.cpp: any reader to a Windows text writer. Blank runs and tabs become
// spaces, the line-end codes 0 and 10 a line feed; other control codes are dropped.
#include "convert/Converters.h"

#include "convert/CodeLoop.h"
#include "convert/ConvertCommon.h"
#include "convert/TypedStreams.h"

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

struct CWinState
{
    CWinState(ERunFormat nFormat, bool bKeepTabs) : m_bKeepTabs(bKeepTabs), m_Run(nFormat) {}
    int64_t m_nColumn = 0;
    bool m_bKeepTabs;           // the writer's form asks for tabs as they were read
    CBlankRun m_Run;
};

// Whether the writer keeps tabs: only a Windows text file with that form does.
bool KeepsTabs(CBaseFile* pWriter)
{
    const CWinFile* pWin = dynamic_cast<const CWinFile*>(pWriter);
    return pWin && pWin->GetTextForm().m_bTabs;
}

template <class TWriter>
void WriteSpaces(TWriter& writer, CWinState& st, int64_t nCount)
{
    for (int64_t i = 0; i < nCount; ++i)
        writer.WriteChar(' ');
    st.m_nColumn += nCount;
}

//  code          writes                          column          run
//  0, 10         a line feed                     0               ends
//  1..8          code x weight spaces            + the spaces    goes on
//  9             spaces to the next tab stop     the stop        ends
//                (the tab itself, if kept)
//  11..31        nothing (13 and 26 among them)  unchanged       ends
//  32 and up     the code                        + 1             ends
template <class TReader, class TWriter>
void OnControlCode(TReader& reader, TWriter& writer, CWinState& st, uint16_t ch)
{
    if (IsRunCode(ch))
    {
        WriteSpaces(writer, st, st.m_Run.Expand(ch));
        return;
    }
    st.m_Run.Reset();
    if (ch == 0 || ch == 10)
    {
        writer.WriteChar(10);
        st.m_nColumn = 0;
    }
    else if (ch == 9 && st.m_bKeepTabs)
    {
        writer.WriteChar(9);
        st.m_nColumn = NextTabStop(st.m_nColumn, reader.GetTab());
    }
    else if (ch == 9)
        WriteSpaces(writer, st, NextTabStop(st.m_nColumn, reader.GetTab()) - st.m_nColumn);
}

//  code          writes
//  below 32      as OnControlCode says
//  32 and up     the code itself; the column grows by 1 and a blank run ends
template <class TReader, class TWriter>
SKRIB_ALWAYS_INLINE void OnCode(TReader& reader, TWriter& writer, CWinState& st, uint16_t ch)
{
    if (ch < 32)
        OnControlCode(reader, writer, st, ch);
    else
    {
        st.m_Run.Reset();
        writer.WriteChar(ch);
        ++st.m_nColumn;
    }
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
        ForEachCode(reader, [&](uint16_t ch)
        {
            OnCode(reader, writer, st, ch);
            return true;
        });
    });
    FinishWriter(pWriter);
}
