// fuzz/WinOutputCheck.cpp: Windows outputs rebuilt from the code units written and compared
// byte for byte. UTF-8 (by the tests' own encoder) and UTF-16LE are encoded independently of
// the writer; the single-byte encodings are held to the stream library's own per-character
// tables, and to ASCII.
#include "WinOutputCheck.h"

#include "FuzzFail.h"
#include "charset/BKCharset.h"
#include "charset/CodePage.h"
#include "streams/WinFile.h"
#include "support/Utf8Oracle.h"

namespace {
constexpr char16_t LF = 10;
constexpr char16_t CR = 13;

// The byte-order mark, then every line feed as CR LF (so that a surrogate before it stands
// alone) and the rest as UTF-8: a surrogate pair is one 4-byte sequence, a lone one U+FFFD.
std::string ExpectedUtf8(const std::u16string& written)
{
    std::u16string lines;
    lines.reserve(written.size());
    for (const char16_t ch : written)
    {
        if (ch == LF)
            lines += CR;
        lines += ch;
    }
    return "\xEF\xBB\xBF" + Utf16ToUtf8(lines);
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
