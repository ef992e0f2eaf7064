// convert/ConvertCommon.h: what more than one converter needs.
#pragma once
#include <cstdint>

#include "io/BaseFile.h"
#include "simd/HotPath.h"

// Opens the reader, then the writer. On failure prints "Недостаточно памяти." for a missing
// stream or "Ошибка! ... не открывается." with the failing stream's name, and returns false;
// a writer is never opened (never created) when the reader failed.
bool OpenStreams(CBaseFile* pReader, CBaseFile* pWriter);

// Closes the writer, which puts a complete output in place under its name. When the output
// could not be written whole (nothing of it is then left), prints the writer's
// "Ошибка! ... не открывается." line.
void FinishWriter(CBaseFile* pWriter);

// The first tab stop after nColumn, with stops every nTab columns (nTab >= 1).
inline int64_t NextTabStop(int64_t nColumn, int nTab) { return (nColumn / nTab + 1) * nTab; }

// True for the codes 0, 10 and 13, which end a line, alone or in pairs.
inline bool IsLineEndCode(uint16_t ch) { return ch == 0 || ch == 10 || ch == 13; }

// The line-end memory flag of a line-end code: 1 for 0, 2 for 10, 4 for 13.
inline int LineEndFlag(uint16_t ch) { return ch == 0 ? 1 : ch == 10 ? 2 : 4; }

// True when the line-end code ch completes a pair with the code whose flag nMemory holds: the
// pair is one line end. The same code again, or any code after an empty memory, is a line end
// of its own. In a BK editor file (nFormat not RUN_NONE) the code 0 is a line end of its own
// too (a Vortex soft line end), so it pairs with nothing there.
//  memory  code  Windows text       BK editor file     (flags: 1 = code 0, 2 = LF, 4 = CR)
//  empty   any   a line end         a line end
//  LF      LF    a line end         a line end         (an empty line)
//  LF      CR    completes the pair completes the pair
//  CR      LF    completes the pair completes the pair
//  LF      0     completes the pair a line end
//  0       LF    completes the pair a line end
inline bool CompletesLineEndPair(int nMemory, uint16_t ch, ERunFormat nFormat)
{
    if (nMemory == 0 || (nMemory & LineEndFlag(ch)) != 0)
        return false;
    return nFormat == RUN_NONE || (ch != 0 && (nMemory & LineEndFlag(0)) == 0);
}

// Expands consecutive blank-run codes 1..8 into blank counts. The k-th code of a run weighs
// 1 (Edasp) or 8^k (every other format). A run has at most MAX_DIGITS codes: a further code
// begins a new run, so no input, however odd, expands past 4680 blanks per code.
class CBlankRun
{
public:
    static constexpr int MAX_DIGITS = 4;
    static constexpr int MAX_BLANKS = 8 + 8 * 8 + 8 * 64 + 8 * 512;   // 8, 8, 8, 8: 4680

    explicit CBlankRun(ERunFormat nFormat) : m_nRadix(nFormat == RUN_EDASP ? 1 : 8) {}
    int Expand(uint16_t nCode)   // nCode is 1..8
    {
        if (m_nDigits == MAX_DIGITS)
            Reset();
        const int nBlanks = nCode * m_nWeight;
        m_nWeight *= m_nRadix;
        ++m_nDigits;
        return nBlanks;
    }
    void Reset() { m_nDigits = 0; m_nWeight = 1; }
    bool IsOpen() const { return m_nDigits != 0; }   // a code came since the last Reset

private:
    int m_nRadix;
    int m_nDigits = 0;
    int m_nWeight = 1;
};

inline bool IsRunCode(uint16_t ch) { return ch >= 1 && ch <= 8; }

// A control code (below 32) of a text written as characters: put(c) writes the code c, a space,
// a tab or a line end (10), as the writer stores it. Both Windows text paths and the BASIC ASC
// writer lay out blanks, tabs and lines by this one table.
//  code          writes                          column          run
//  1..8          code x weight spaces            + the spaces    goes on
//  0, 10         a line end                      0               ends
//  9             spaces to the next tab stop     the stop        ends
//                (the tab itself, with bKeepTabs)
//  11..31        nothing (13 and 26 among them)  unchanged       ends
template <class TPut>
SKRIB_ALWAYS_INLINE void PutControlCode(uint16_t ch, CBlankRun& run, bool bKeepTabs, int nTab,
                                        int64_t& nColumn, TPut&& put)
{
    if (IsRunCode(ch))
    {
        const int64_t n = run.Expand(ch);
        for (int64_t i = 0; i < n; ++i)
            put(' ');
        nColumn += n;
        return;
    }
    run.Reset();
    if (ch == 0 || ch == 10)
    {
        put(10);
        nColumn = 0;
    }
    else if (ch == 9)
    {
        const int64_t nStop = NextTabStop(nColumn, nTab);
        if (bKeepTabs)
            put(9);
        else
            for (; nColumn < nStop; ++nColumn)
                put(' ');
        nColumn = nStop;
    }
}
