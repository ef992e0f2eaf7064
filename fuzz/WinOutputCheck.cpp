// fuzz/WinOutputCheck.cpp: Windows outputs rebuilt from the code units written and compared
// byte for byte. UTF-8 and UTF-16LE are encoded here independently of the writer; the single-
// byte encodings are held to the stream library's own per-character tables, and to ASCII.
#include "WinOutputCheck.h"

#include "FuzzFail.h"
#include "streams/BKCharset.h"
#include "streams/CodePage.h"
#include "streams/WinFile.h"

namespace {
constexpr char16_t LF = 10;
constexpr char16_t CR = 13;

bool IsHigh(char16_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLow(char16_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

void AppendUtf8(std::string& str, uint32_t n)
{
    if (n < 0x80)
        str += static_cast<char>(n);
    else if (n < 0x800)
        str += {static_cast<char>(0xC0 | n >> 6), static_cast<char>(0x80 | (n & 0x3F))};
    else if (n < 0x10000)
        str += {static_cast<char>(0xE0 | n >> 12), static_cast<char>(0x80 | (n >> 6 & 0x3F)),
                static_cast<char>(0x80 | (n & 0x3F))};
    else
        str += {static_cast<char>(0xF0 | n >> 18), static_cast<char>(0x80 | (n >> 12 & 0x3F)),
                static_cast<char>(0x80 | (n >> 6 & 0x3F)), static_cast<char>(0x80 | (n & 0x3F))};
}

// A surrogate pair is one 4-byte sequence; a lone surrogate is U+FFFD.
std::string ExpectedUtf8(const std::u16string& written)
{
    std::string str = "\xEF\xBB\xBF";
    for (size_t i = 0; i < written.size(); ++i)
    {
        const char16_t ch = written[i];
        if (ch == LF)
            str += "\r\n";
        else if (IsHigh(ch) && i + 1 < written.size() && IsLow(written[i + 1]))
            AppendUtf8(str, 0x10000 + ((ch - 0xD800u) << 10) + (written[++i] - 0xDC00u));
        else if (IsHigh(ch) || IsLow(ch))
            AppendUtf8(str, 0xFFFD);
        else
            AppendUtf8(str, ch);
    }
    return str;
}

std::string ExpectedUtf16(const std::u16string& written)
{
    std::string str = "\xFF\xFE";
    for (const char16_t ch : written)
    {
        if (ch == LF)
            str += std::string("\r\0\n\0", 4);
        else
            str += {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
    }
    return str;
}

// ASCII 32..126 is itself in all three; the rest is the library's table for the encoding.
std::string ExpectedSingleByte(const std::u16string& written, int nEncoding)
{
    const CCodePage* pPage = nEncoding == ENC_OEM866    ? &CCodePage::Get866()
                             : nEncoding == ENC_WIN1251 ? &CCodePage::Get1251()
                                                        : nullptr;
    std::string str;
    for (const char16_t ch : written)
    {
        if (ch == LF)
            str += pPage ? "\r\n" : "\n";   // KOI8R keeps a bare line feed
        else if (ch >= 0x20 && ch < 0x7F)
            str += static_cast<char>(ch);
        else
            str += static_cast<char>(pPage ? pPage->FromUnicode(ch) : UnicodeToBK(ch));
    }
    return str;
}

bool IsPageReady(int nEncoding)
{
    if (nEncoding == ENC_OEM866)
        return CCodePage::Get866().IsReady();
    if (nEncoding == ENC_WIN1251)
        return CCodePage::Get1251().IsReady();
    return true;
}

std::string Describe(const std::string& strWant, const std::string& strGot, int nEncoding)
{
    size_t i = 0;
    while (i < strWant.size() && i < strGot.size() && strWant[i] == strGot[i])
        ++i;
    auto byteAt = [](const std::string& s, size_t n)
    { return n < s.size() ? std::to_string(static_cast<uint8_t>(s[n])) : std::string("end"); };
    return std::string(GetEncodingName(nEncoding)) + ", " + std::to_string(strWant.size())
           + " bytes wanted, " + std::to_string(strGot.size()) + " got; first difference at "
           + std::to_string(i) + ": want " + byteAt(strWant, i) + ", got " + byteAt(strGot, i);
}
} // namespace

std::u16string WrittenUnitsOfUtf16(const std::string& strFile)
{
    if (strFile.size() < 2 || strFile[0] != '\xFF' || strFile[1] != '\xFE')
        FuzzFail("UTF-16LE output does not begin FF FE");
    if (strFile.size() % 2 != 0)
        FuzzFail("UTF-16LE output of odd length", std::to_string(strFile.size()));
    std::u16string units;
    units.reserve(strFile.size() / 2);
    for (size_t i = 2; i < strFile.size(); i += 2)
        units += static_cast<char16_t>(static_cast<uint8_t>(strFile[i])
                                       | static_cast<uint8_t>(strFile[i + 1]) << 8);
    std::u16string written;
    written.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (units[i] == CR && i + 1 < units.size() && units[i + 1] == LF)
        {
            written += LF;
            ++i;
        }
        else if (units[i] < 0x20)
            FuzzFail("UTF-16LE output holds a control code other than CR LF",
                     "unit " + std::to_string(units[i]) + " at " + std::to_string(i));
        else
            written += units[i];
    }
    return written;
}

void CheckWinOutput(const std::string& strFile, bool bExists, const std::u16string& written,
                    int nEncoding)
{
    if (!IsPageReady(nEncoding))
    {
        FuzzCheck(!bExists, "a writer without its code page created a file");
        return;
    }
    FuzzCheck(bExists, "ConvertToWin left no output file");
    std::string strWant;
    if (nEncoding == ENC_UTF8)
        strWant = ExpectedUtf8(written);
    else if (nEncoding == ENC_UTF16LE || nEncoding == ENC_AUTO)
        strWant = ExpectedUtf16(written);
    else
        strWant = ExpectedSingleByte(written, nEncoding);
    if (strWant != strFile)
        FuzzFail("Windows output differs from the characters written",
                 Describe(strWant, strFile, nEncoding));
}
