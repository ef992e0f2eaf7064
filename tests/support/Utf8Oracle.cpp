// tests/support/Utf8Oracle.cpp: code points and UTF-16 code units encoded as UTF-8.
#include "support/Utf8Oracle.h"

namespace {
// Encodes text as UTF-8 without calling the streams. Utf16ToUtf8 joins surrogate pairs into code
// points, puts this replacement in place of lone surrogates, and hands each result to AppendUtf8.
constexpr uint32_t REPLACEMENT = 0xFFFD;

bool IsHigh(char16_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLow(char16_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

char Byte(uint32_t n) { return static_cast<char>(n & 0xFF); }
// The shift binds tighter than the mask: 0x20AC with nShift 6 gives 0x82, the middle byte of E2 82
// AC.
char Trail(uint32_t n, int nShift) { return Byte(0x80 | (n >> nShift & 0x3F)); }   // 10xxxxxx
} // namespace

void AppendUtf8(std::string& str, uint32_t nCode)
{
    // The limits are tested upwards, so each code gets its shortest form.
    if (nCode < 0x80)
        str += Byte(nCode);
    else if (nCode < 0x800)                                        // 110xxxxx 10xxxxxx
        str += {Byte(0xC0 | nCode >> 6), Trail(nCode, 0)};
    else if (nCode < 0x10000)                                      // 1110xxxx, two trails
        str += {Byte(0xE0 | nCode >> 12), Trail(nCode, 6), Trail(nCode, 0)};
    else                                                           // 11110xxx, three trails
        str += {Byte(0xF0 | nCode >> 18), Trail(nCode, 12), Trail(nCode, 6), Trail(nCode, 0)};
}

std::string Utf16ToUtf8(const std::u16string& str)
{
    std::string strOut;
    for (size_t i = 0; i < str.size(); ++i)
    {
        const char16_t ch = str[i];
        // D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i consumes the low half,
        // which would otherwise be taken for a lone surrogate on the next pass.
        if (IsHigh(ch) && i + 1 < str.size() && IsLow(str[i + 1]))
            AppendUtf8(strOut, 0x10000 + ((ch - 0xD800u) << 10) + (str[++i] - 0xDC00u));
        else if (IsHigh(ch) || IsLow(ch))
            AppendUtf8(strOut, REPLACEMENT);
        else
            AppendUtf8(strOut, ch);
    }
    return strOut;
}
