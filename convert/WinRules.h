// convert/WinRules.h: what ConvertToWin does with each code a reader gives, one code at a time:
// the rules that its per-character path follows and its block path keeps to.
#pragma once
#include <cstdint>

#include "convert/CodeLoop.h"
#include "convert/ConvertCommon.h"
#include "streams/WinFile.h"

struct CWinState
{
    CWinState(ERunFormat nFormat, bool bKeepTabs) : m_bKeepTabs(bKeepTabs), m_Run(nFormat) {}
    int64_t m_nColumn = 0;
    bool m_bKeepTabs;           // the writer's form asks for tabs as they were read
    CBlankRun m_Run;
};

// Whether the writer keeps tabs: only a Windows text file with that form does.
inline bool KeepsTabs(CBaseFile* pWriter)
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

// The per-character path: every code through ReadChar and OnCode.
template <class TReader, class TWriter>
void CopyCodes(TReader& reader, TWriter& writer, CWinState& st)
{
    ForEachCode(reader, [&](uint16_t ch)
    {
        OnCode(reader, writer, st, ch);
        return true;
    });
}
