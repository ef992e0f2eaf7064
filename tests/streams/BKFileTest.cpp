// tests/streams/BKFileTest.cpp: BK editor files read and written byte by byte.
#include <gtest/gtest.h>

#include "streams/BKFile.h"
#include "support/ReadToEnd.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
// Runs CBKFile on small files in temporary directories, comparing whole contents with literals.
// Reading is driven by a table of cases, each becoming a named test; writing goes through one
// stream that must be destroyed before its output is compared. The remaining tests cover a failed
// open and the run format given to the constructor.
struct CBKReadCase { const char* szName; std::string strBytes; std::u16string strCodes; };

// The s suffix keeps the length of a literal with a zero inside: "a\0b"s is three bytes, while the
// plain literal would end after the a.
const CBKReadCase g_BKReadCases[] =   // {name, file bytes, codes read}
{
    {"Empty",                   "",                 u""},
    {"AsciiAndBlackSquare",     "A\x7f",            u"A\u25a0"},
    {"UnusedBytesAreSpaces",    "\x80\x9f",         u"  "},
    {"RussianLetters",          "\xf0\xd2\xc9",     u"При"},
    {"ZeroByteIsCodeZero",      "a\0b"s,            u"a\0b"s},
    {"ControlBytesPassThrough", "\x01\x08\x09\x0a\x0d", u"\x01\x08\x09\x0a\x0d"},
};

class BKFileReadTest : public testing::TestWithParam<CBKReadCase> {};

TEST_P(BKFileReadTest, ReadsCodes)
{
    CTempDir dir;
    WriteFileBytes(dir / "f", GetParam().strBytes);
    CBKFile file(dir / "f");
    ASSERT_TRUE(file.Open(false));
    EXPECT_EQ(ReadCodesToEnd(file), GetParam().strCodes);
    // A stored zero byte also reads as 0, so only IsEOF tells the end from data.
    EXPECT_EQ(file.ReadChar(), 0);   // and it stays at its end
    EXPECT_TRUE(file.IsEOF());
}

INSTANTIATE_TEST_SUITE_P(BKFile, BKFileReadTest, testing::ValuesIn(g_BKReadCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(BKFile, WritesThroughTheBKSet)
{
    CTempDir dir;
    WriteFileBytes(dir / "out", "old contents");
    {
        // The inner scope ends the stream's life, which puts the bytes on disk before the
        // comparison below.
        CBKFile file(dir / "out");
        ASSERT_TRUE(file.Open(true));
        EXPECT_EQ(ReadFileBytes(dir / "out"), "old contents");   // replaced whole, on closing
        for (char16_t ch : u"\u0451\u0401\u25a0\0\x0d\x09\x0a\x03Я"s)
            EXPECT_TRUE(file.WriteChar(ch));
        EXPECT_TRUE(file.WriteByte(0x03));           // a raw byte is not converted
    }
    // Code 3 went through WriteChar and became 0xA2; the same value through WriteByte stayed 0x03.
    EXPECT_EQ(ReadFileBytes(dir / "out"), "\xc5\x20\x7f\x0a\x00\x09\x0a\xa2\xf1\x03"s);
}

TEST(BKFile, MissingFileDoesNotOpen)
{
    CTempDir dir;
    CBKFile file(dir / "missing");
    EXPECT_FALSE(file.Open(false));
    EXPECT_EQ(file.ReadChar(), 0);
    EXPECT_FALSE(file.WriteChar('a'));
}

TEST(BKFile, RunFormatIsTheEditors)
{
    EXPECT_EQ(CBKFile("a", RUN_EDASP).GetRunFormat(), RUN_EDASP);
    EXPECT_EQ(CBKFile("a", RUN_VORTEX).GetRunFormat(), RUN_VORTEX);
    EXPECT_EQ(CBKFile("a").GetRunFormat(), RUN_VORTEX);
}
} // namespace
