// charset/CodePage.cpp: the code-page tables, asked of iconv one byte at a time when built.
#include "charset/CodePage.h"

#include <cstring>
#include <iconv.h>

namespace {
constexpr uint16_t UNDEFINED = 0xFFFD;
constexpr uint8_t QUESTION_MARK = 0x3F;

// The one UTF-16 code unit that the byte b stands for, or false when iconv rejects the byte.
bool ConvertByte(iconv_t cd, uint8_t b, uint16_t& ch)
{
    char chIn = static_cast<char>(b);
    char aOut[8];
    char* pIn = &chIn;
    char* pOut = aOut;
    size_t nIn = 1;
    size_t nOut = sizeof(aOut);
    const size_t nResult = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);   // back to the initial state
    if (nResult == static_cast<size_t>(-1) || nIn != 0 || sizeof(aOut) - nOut != 2)
        return false;
    ch = static_cast<uint16_t>(static_cast<uint8_t>(aOut[0]) | static_cast<uint8_t>(aOut[1]) << 8);
    return true;
}
} // namespace

CCodePage::CCodePage(const char* szIconvName)
{
    for (uint16_t& ch : m_ToUnicode)
        ch = UNDEFINED;
    std::memset(m_FromUnicode, QUESTION_MARK, sizeof(m_FromUnicode));

    const iconv_t cd = iconv_open("UTF-16LE", szIconvName);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return;
    // Descending, so that a character held by two bytes would be written as the lower one.
    for (int b = 255; b >= 0; --b)
    {
        uint16_t ch = 0;
        if (!ConvertByte(cd, static_cast<uint8_t>(b), ch))
            continue;
        m_ToUnicode[b] = ch;
        m_FromUnicode[ch] = static_cast<uint8_t>(b);
    }
    iconv_close(cd);
    m_bReady = true;
}

const CCodePage& CCodePage::Get866()
{
    static const CCodePage s_Page("IBM866");
    return s_Page;
}

const CCodePage& CCodePage::Get1251()
{
    static const CCodePage s_Page("CP1251");
    return s_Page;
}

const CCodePage& CCodePage::GetKoi8r()
{
    static const CCodePage s_Page("KOI8-R");
    return s_Page;
}
