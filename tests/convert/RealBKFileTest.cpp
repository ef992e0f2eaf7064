// tests/convert/RealBKFileTest.cpp: a page of a 1990s BK disk magazine as the Vortex editor
// kept it: a heading between attribute switches, attribute codes inside and around words,
// paragraphs of soft line ends, runs of blanks, and 0x0B bytes that pad the file to the end of
// its last 512-byte disk block; and the same page as a tape file (load address and length
// first). Issue: Vortex to Edasp turned the attribute codes into arrows and pilcrows and the
// padding into a line of plus signs; a tape file's head was read as text.
#include <gtest/gtest.h>

#include <string>

#include "charset/BKCharset.h"
#include "convert/Converters.h"
#include "streams/WinFile.h"
#include "support/ConvertHarness.h"

using namespace std::string_literals;

namespace {
// The BK bytes of a text.
std::string BK(const std::u16string& str)
{
    std::string strBytes;
    for (const char16_t ch : str)
        strBytes.push_back(static_cast<char>(UnicodeToBK(ch)));
    return strBytes;
}

constexpr char SOFT = '\0', HARD = '\n';
constexpr char BOLD = '\x14', PLAIN = '\x10', WIDE = '\x12', NARROW = '\x13', UNDERLINE = '\x1d';
constexpr size_t DISK_BLOCK = 512;

std::string MagazinePage()
{
    std::string str;
    str += "\x08\x03"s + BOLD + BK(u"\"ВИНЧЕСТЕР\"") + PLAIN + HARD + HARD;
    str += "\x03" + BK(u"Жесткий") + "\x01" + BK(u"диск") + "\x01" + WIDE + BK(u"вин") + NARROW
           + BK(u"честер") + PLAIN + "\x01" + BK(u"хранит") + SOFT;
    str += BK(u"программы") + "\x01" + BK(u"и") + "\x01" + BK(u"тексты.") + HARD;
    str += "\x03" + BK(u"Емкость:") + "\x02" + UNDERLINE + BK(u"20") + "\x01" + BK(u"Мб") + PLAIN
           + BK(u".") + HARD;
    str += "\x03" + BK(u"Цена") + "\x05" + BK(u"450") + "\x01" + BK(u"руб.") + HARD;
    str += std::string((DISK_BLOCK - str.size() % DISK_BLOCK) % DISK_BLOCK, '\x0b');
    return str;
}

// The same bytes as a tape file: load address 01000, then the length of what follows.
std::string AsTapeFile(const std::string& strData)
{
    const size_t n = strData.size();
    return "\x00\x02"s + static_cast<char>(n & 0xFF) + static_cast<char>(n >> 8) + strData;
}

std::string ToUtf8(const std::string& strBK, ERunFormat nFormat)
{ return ConvertInTempDir(ConvertToWin, MakeBKReader(nFormat), MakeWinStream(ENC_UTF8), strBK); }
std::string ToEdasp(const std::string& strBK)
{ return ConvertInTempDir(ConvertToEdasp, MakeBKReader(RUN_VORTEX), MakeBKWriter(), strBK); }
std::string ToVortex(const std::string& strBK, ERunFormat nFormat)
{ return ConvertInTempDir(ConvertToVortex, MakeBKReader(nFormat), MakeBKWriter(), strBK); }

// The control codes of a BK editor file in order: the attribute switches and the padding.
std::string ControlCodes(const std::string& strBK)
{
    std::string str;
    for (const char c : strBK)
        if (c > 8 && c < 32 && c != '\t' && c != '\n' && c != '\r')
            str.push_back(c);
    return str;
}
} // namespace

TEST(RealBKFile, WindowsTextShowsNoAttributeOrPadding)
{
    const std::string strText = ToUtf8(MagazinePage(), RUN_VORTEX);
    const std::string strHeading = "\xef\xbb\xbf" + std::string(32, ' ') + "\"ВИНЧЕСТЕР\"\r\n";
    EXPECT_EQ(strText.substr(0, strHeading.size()), strHeading);
    EXPECT_EQ(strText.find('+'), std::string::npos);
    const std::string strLast = "   Цена     450 руб.\r\n";   // nothing after the last line
    ASSERT_GE(strText.size(), strLast.size());
    EXPECT_EQ(strText.substr(strText.size() - strLast.size()), strLast);
}

TEST(RealBKFile, VortexToEdaspToUtf8IsVortexToUtf8)
{
    const std::string strPage = MagazinePage();
    const std::string strEdasp = ToEdasp(strPage);
    EXPECT_EQ(ControlCodes(strEdasp), ControlCodes(strPage));
    EXPECT_EQ(ToUtf8(strEdasp, RUN_EDASP), ToUtf8(strPage, RUN_VORTEX));
}

TEST(RealBKFile, VortexToEdaspToVortexKeepsTheCodes)
{
    const std::string strPage = MagazinePage();
    const std::string strBack = ToVortex(ToEdasp(strPage), RUN_EDASP);
    EXPECT_EQ(ControlCodes(strBack), ControlCodes(strPage));
    EXPECT_EQ(ToUtf8(strBack, RUN_VORTEX), ToUtf8(strPage, RUN_VORTEX));
    EXPECT_EQ(ToVortex(strPage, RUN_VORTEX), strPage);   // Vortex to Vortex: the same page
}

// Every conversion of the tape file reads from its byte 4: each gives what the bare page gives.
TEST(RealBKFile, TapeFileConvertsAsItsData)
{
    const std::string strPage = MagazinePage();
    const std::string strTape = AsTapeFile(strPage);
    EXPECT_EQ(ToUtf8(strTape, RUN_VORTEX), ToUtf8(strPage, RUN_VORTEX));
    EXPECT_EQ(ToEdasp(strTape), ToEdasp(strPage));
    EXPECT_EQ(ToVortex(strTape, RUN_VORTEX), ToVortex(strPage, RUN_VORTEX));
    const std::string strEdaspTape = AsTapeFile(ToEdasp(strPage));
    EXPECT_EQ(ToUtf8(strEdaspTape, RUN_EDASP), ToUtf8(ToEdasp(strPage), RUN_EDASP));
}
