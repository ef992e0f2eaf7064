// tests/support/IconvText.cpp: whole strings through iconv for the test fixtures.
#include "support/IconvText.h"

#include <gtest/gtest.h>
#include <iconv.h>

// Converts the whole string in one iconv call; a failure marks the test failed without stopping
// it.
std::string IconvFromUtf8(const std::string& strUtf8, const char* szTo)
{
    const iconv_t cd = iconv_open(szTo, "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << szTo;
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string();
    std::string strIn = strUtf8;
    std::string strOut(strIn.size() * 4 + 4, '\0');
    char* pIn = strIn.data();
    char* pOut = strOut.data();
    size_t nIn = strIn.size();
    size_t nOut = strOut.size();
    const size_t nResult = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    EXPECT_NE(nResult, static_cast<size_t>(-1)) << "iconv to " << szTo << " failed";
    // iconv lowers nOut by each byte it writes: 3 input bytes give a 16-byte buffer, and after 2
    // bytes written nOut is 14, leaving 2.
    strOut.resize(strOut.size() - nOut);
    return strOut;
}
