// fuzz/SourceText.cpp: telling which sources every road must carry alike, and what
// ConvertToWin writes for them.
#include "SourceText.h"

namespace {
constexpr char16_t TAB = 9;
constexpr char16_t LF = 10;
constexpr char16_t CR = 13;
constexpr char16_t HEADER_MARK = 0x0C40;   // the bytes 40 0C read as one UTF-16LE unit
constexpr char16_t HEADER_FORM = 0x0C;      // the second byte of a 40 0C header, as a BK code
} // namespace

bool HasBKControlCodes(const std::u16string& codes, ERunFormat nFormat)
{
    if (nFormat == RUN_NONE)
        return false;
    for (const char16_t ch : codes)
        if (ch > LF && ch < 0x20 && ch != CR)
            return true;
    return false;
}

bool IsFaithfulSource(const std::u16string& codes, ERunFormat nFormat)
{
    for (size_t i = 0; i < codes.size(); ++i)
    {
        const char16_t ch = codes[i];
        if (nFormat != RUN_NONE)
        {
            if (ch == CR || (i == 1 && ch == HEADER_FORM && codes[0] == u'@'))
                return false;
        }
        else if (ch < 0x20 && ch != TAB && ch != LF
                 && !(ch == CR && i + 1 < codes.size() && codes[i + 1] == LF))
            return false;
    }
    return nFormat != RUN_NONE || codes.empty() || codes[0] != HEADER_MARK;
}

std::u16string ExpectedWrittenCodes(const std::u16string& codes, int nTab)
{
    std::u16string written;
    size_t nColumn = 0;
    for (const char16_t ch : codes)
    {
        if (ch == CR)
            continue;
        if (ch == TAB)
        {
            const size_t nStop = (nColumn / static_cast<size_t>(nTab) + 1) * static_cast<size_t>(nTab);
            written.append(nStop - nColumn, u' ');
            nColumn = nStop;
            continue;
        }
        written += ch;
        nColumn = ch == LF ? 0 : nColumn + 1;
    }
    return written;
}
