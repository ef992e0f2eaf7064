// convert/CodeScanner.h: what a reader's code is to the writers of BK editor files and to the
// Vortex look-ahead: blank columns, a line end, the second half of a line-end pair, a control
// code of a BK editor file, or a character. The codes 1..8 of an Edasp or Vortex reader are
// blank runs; the line ends pair up as CompletesLineEndPair says; a tab covers the columns to
// the next tab stop of the reader.
#pragma once
#include <cstdint>

#include "convert/ConvertCommon.h"

enum ECodeKind
{
    CODE_BLANKS,       // nBlanks blank columns: a space, a tab, a BK editor's run code
    CODE_LINE_END,     // a line end of its own
    CODE_PAIR_END,     // completes a pair such as CR LF: no line end of its own
    // Any other code below 32 from an Edasp or Vortex file: an attribute switch (real Vortex
    // texts use 16..31 around headings and words), or the 11s that pad a file to the end of its
    // last disk block. It takes no column and goes to a BK editor file as the byte it was.
    CODE_CONTROL,
    CODE_CHARACTER,    // anything else
};

class CCodeScanner
{
public:
    // nFormat and nTab are the reader's. nLineEnd is the line-end memory to start from
    // (LineEndFlag of the last line-end code, or 0); with bFollow false it stays as given, as
    // the look-ahead needs it, else every code updates it as a converter's loop needs it.
    CCodeScanner(ERunFormat nFormat, int nTab, int nLineEnd = 0, bool bFollow = true)
        : m_nFormat(nFormat), m_nTab(nTab), m_nLineEnd(nLineEnd), m_bFollow(bFollow), m_Run(nFormat) {}

    // The kind of ch, read with the next character due at nColumn; for CODE_BLANKS the number
    // of columns it covers in nBlanks.
    //  code                       kind                        line-end memory    run
    //  1..8 of a BK editor file   blanks: the run's weight    cleared            goes on
    //  0, 10, 13 (a pair's end)   pair end                    cleared            ends
    //  0, 10, 13 (otherwise)      line end                    its flag           ends
    //  32                         1 blank                     cleared            ends
    //  9                          blanks to the next stop     cleared            ends
    //  <32 of a BK editor file    control                     cleared            ends
    //  any other                  character                   cleared            ends
    SKRIB_ALWAYS_INLINE ECodeKind Scan(uint16_t ch, int64_t nColumn, int64_t& nBlanks)
    {
        if (m_nFormat != RUN_NONE && IsRunCode(ch))
        {
            Forget();
            nBlanks = m_Run.Expand(ch);
            return CODE_BLANKS;
        }
        m_Run.Reset();
        if (IsLineEndCode(ch))
        {
            if (CompletesLineEndPair(m_nLineEnd, ch, m_nFormat))
            {
                Forget();
                return CODE_PAIR_END;
            }
            if (m_bFollow)
                m_nLineEnd = LineEndFlag(ch);
            return CODE_LINE_END;
        }
        Forget();
        if (ch == ' ')
        {
            nBlanks = 1;
            return CODE_BLANKS;
        }
        if (ch == '\t')
        {
            nBlanks = NextTabStop(nColumn, m_nTab) - nColumn;
            return CODE_BLANKS;
        }
        return ch < 32 && m_nFormat != RUN_NONE ? CODE_CONTROL : CODE_CHARACTER;
    }

    int GetLineEnd() const { return m_nLineEnd; }   // the line-end memory

private:
    SKRIB_ALWAYS_INLINE void Forget()
    {
        if (m_bFollow)
            m_nLineEnd = 0;
    }

    ERunFormat m_nFormat;
    int m_nTab;
    int m_nLineEnd;       // line-end memory: LineEndFlag of the code just met, or 0
    bool m_bFollow;
    CBlankRun m_Run;      // the blank run of a BK editor reader being read
};
