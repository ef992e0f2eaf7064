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

// The codes below 32 by PutControlCode, through the writer's WriteChar.
template <class TReader, class TWriter>
void OnControlCode(TReader& reader, TWriter& writer, CWinState& st, uint16_t ch)
{
    PutControlCode(ch, st.m_Run, st.m_bKeepTabs, reader.GetTab(), st.m_nColumn,
                   [&writer](uint16_t c) { writer.WriteChar(c); });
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
