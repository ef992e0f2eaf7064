// convert/WinRules.h: what ConvertToWin does with each code a reader gives, one code at a time:
// the rules that its per-character path follows and its block path keeps to.
#pragma once
#include <cstdint>

#include "convert/CodeLoop.h"
#include "convert/ConvertCommon.h"
#include "streams/WinFile.h"

struct CWinState
{
    CWinState(ERunFormat nFormat, bool bKeepTabs, bool bKeepControls = false)
        : m_bKeepTabs(bKeepTabs), m_bKeepControls(bKeepControls && nFormat == RUN_NONE), m_Run(nFormat) {}
    int64_t m_nColumn = 0;
    bool m_bKeepTabs;           // the writer's form asks for tabs as they were read
    bool m_bKeepControls;       // it asks for a PC text's control codes as they were read
    bool m_bPendingCr = false;  // a CR read, kept until the next code tells if LF follows
    CBlankRun m_Run;
};

inline void WriteControlCode(CWinFile& writer, uint16_t ch) { writer.WriteControl(ch); }
template <class TWriter>
void WriteControlCode(TWriter& writer, uint16_t ch) { writer.WriteChar(ch); }

// --keep-controls, for a PC text: every code below 32 but the tab and the line feed is
// written as itself, and a CR too unless an LF follows it (CR LF stays one line end):
//  code          writes
//  13            nothing yet: the CR waits for the next code
//  0..8, 11..31  the code itself; no column, a blank run ends
// The waiting CR is written before any code but LF (OnCode), or at the end (FinishCodes). The
// block paths decide at once where the next code is in their span (KeepControl).
template <class TWriter>
void KeepControlCode(TWriter& writer, CWinState& st, uint16_t ch)
{
    st.m_Run.Reset();
    if (ch == 13)
        st.m_bPendingCr = true;
    else
        WriteControlCode(writer, ch);
}

// The codes below 32 by PutControlCode, through the writer's WriteChar.
template <class TReader, class TWriter>
void OnControlCode(TReader& reader, TWriter& writer, CWinState& st, uint16_t ch)
{
    if (st.m_bKeepControls && ch != 9 && ch != 10)
        KeepControlCode(writer, st, ch);
    else
        PutControlCode(ch, st.m_Run, st.m_bKeepTabs, reader.GetTab(), st.m_nColumn,
                       [&writer](uint16_t c) { writer.WriteChar(c); });
}

//  code          writes
//  below 32      as OnControlCode says
//  32 and up     the code itself; the column grows by 1 and a blank run ends
template <class TReader, class TWriter>
SKRIB_ALWAYS_INLINE void OnCode(TReader& reader, TWriter& writer, CWinState& st, uint16_t ch)
{
    if (st.m_bPendingCr)
    {
        st.m_bPendingCr = false;
        if (ch != 10)
            WriteControlCode(writer, 13);
    }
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

// After the last code: a CR that waited for one is written.
template <class TWriter>
void FinishCodes(TWriter& writer, CWinState& st)
{
    if (!st.m_bPendingCr)
        return;
    st.m_bPendingCr = false;
    WriteControlCode(writer, 13);
}
