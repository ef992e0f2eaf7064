// tests/io/BaseFileTest.cpp: the raw operations every stream shares, on closed, empty and
// short files, through CBKFile (which adds nothing to them).
#include <gtest/gtest.h>

#include "streams/BKFile.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
TEST(BaseFile, SetTabKeepsOnlyTwoToSixteen)
{
    // The rows sit on both bounds, 2 and 16, and just outside them, 1 and 17; whatever lies
    // outside gives 8. Each row gets a fresh stream, so no width carries over from the row before.
    const std::pair<int, int> cases[] = {{1, 8}, {17, 8}, {0, 8}, {-5, 8}, {2, 2}, {16, 16}};
    for (const auto& [nSet, nExpected] : cases)
    {
        CBKFile file("x");
        file.SetTab(nSet);
        EXPECT_EQ(file.GetTab(), nExpected) << nSet;
    }
}

TEST(BaseFile, ClosedStreamGivesNeutralResults)
{
    CBKFile file("never-opened");
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_EQ(file.ReadWord(), 0);
    EXPECT_EQ(file.ReadChar(), 0);
    EXPECT_FALSE(file.WriteByte('a'));
    EXPECT_FALSE(file.WriteChar('a'));
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.Seek(5, SEEK_SET), 0);
    EXPECT_TRUE(file.IsEOF());
    file.Close();
    // A second Close must do no harm, and the name outlives both.
    file.Close();
    EXPECT_EQ(file.GetFileName(), "never-opened");
}

TEST(BaseFile, EmptyFileIsAtItsEndOnlyAfterARead)
{
    CTempDir dir;
    WriteFileBytes(dir / "empty", "");
    CBKFile file(dir / "empty");
    ASSERT_TRUE(file.Open(false));
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_TRUE(file.IsEOF());
}

struct CWordCase { const char* szName; std::string strBytes; uint16_t nWord; bool bEOF; };

// A missing high byte counts as 0 but still sets the end: "\xab" gives 0x00AB with IsEOF true. Two
// bytes exactly fill a word, so LittleEndian leaves the end unset. HighBitBytes catches sign
// extension: a low byte 0xFF widened as signed would turn 0xFEFF into 0xFFFF.
const CWordCase g_WordCases[] =   // {name, file bytes, ReadWord, IsEOF afterwards}
{
    {"LittleEndian",        "\x40\x0c",   0x0C40, false},
    {"OneByteIsLowHalf",    "\xab",       0x00AB, true},
    {"NothingLeftIsZero",   "",           0,      true},
    {"HighBitBytes",        "\xff\xfe!",  0xFEFF, false},
};

class ReadWordTest : public testing::TestWithParam<CWordCase> {};

TEST_P(ReadWordTest, ReadsLittleEndianWord)
{
    CTempDir dir;
    WriteFileBytes(dir / "f", GetParam().strBytes);
    CBKFile file(dir / "f");
    ASSERT_TRUE(file.Open(false));
    EXPECT_EQ(file.ReadWord(), GetParam().nWord);
    EXPECT_EQ(file.IsEOF(), GetParam().bEOF);
}

INSTANTIATE_TEST_SUITE_P(BaseFile, ReadWordTest, testing::ValuesIn(g_WordCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(BaseFile, TellAndSeekAreBytePositions)
{
    CTempDir dir;
    WriteFileBytes(dir / "f", "abcdef");
    CBKFile file(dir / "f");
    ASSERT_TRUE(file.Open(false));
    // The shift binds before the OR: 0x61 | 0x6200 is 0x6261.
    EXPECT_EQ(file.ReadWord(), 'a' | 'b' << 8);
    EXPECT_EQ(file.Tell(), 2);
    // Success is 0, not the new position.
    EXPECT_EQ(file.Seek(4, SEEK_SET), 0);
    EXPECT_EQ(file.ReadChar(), 'e');
    EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
    EXPECT_EQ(file.ReadChar(), 'a');
}

TEST(BaseFile, SeekClearsTheEnd)
{
    CTempDir dir;
    WriteFileBytes(dir / "f", "a");
    CBKFile file(dir / "f");
    ASSERT_TRUE(file.Open(false));
    file.ReadChar();
    // The first read takes the 'a'; this one finds nothing and so sets the end.
    file.ReadChar();
    ASSERT_TRUE(file.IsEOF());
    EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.ReadChar(), 'a');
}

TEST(BaseFile, DestroyingAnOpenWriterKeepsWhatWasWritten)
{
    CTempDir dir;
    {
        CBKFile file(dir / "out");
        ASSERT_TRUE(file.Open(true));
        // 0x141 & 0xFF is 0x41, the 'A' expected below.
        EXPECT_TRUE(file.WriteByte(0x141));   // only the low 8 bits
        EXPECT_TRUE(file.WriteByte(0));
    }
    // The inner scope has ended, so the destructor has run without a Close. The s suffix keeps the
    // zero byte in the expected string.
    EXPECT_EQ(ReadFileBytes(dir / "out"), "A\0"s);
}

TEST(BaseFile, ReadingRefusesWhatIsNotARegularFile)
{
    CTempDir dir;
    CBKFile directory(dir.Path());
    EXPECT_FALSE(directory.Open(false));
    // This device never runs out of bytes, so a reader that accepted it would never meet an end.
    CBKFile device("/dev/zero");
    EXPECT_FALSE(device.Open(false));
    CBKFile missing(dir / "missing");
    EXPECT_FALSE(missing.Open(false));
    EXPECT_TRUE(missing.IsEOF());
}

TEST(BaseFile, WriterNeverEmptiesAFileOpenForReading)
{
    CTempDir dir;
    WriteFileBytes(dir / "in", "keep");
    CBKFile reader(dir / "in");
    ASSERT_TRUE(reader.Open(false));
    CBKFile writer(dir / "in");
    // The refusal has to come before anything is truncated, or "keep" would already be lost.
    EXPECT_FALSE(writer.Open(true));
    EXPECT_EQ(ReadFileBytes(dir / "in"), "keep");
    reader.Close();
    EXPECT_TRUE(writer.Open(true));       // once the reader is closed it may be replaced
    writer.Close();
    EXPECT_EQ(ReadFileBytes(dir / "in"), "");
}

TEST(BaseFile, WritingToAFullDiskFailsWithoutLooping)
{
    CBKFile writer("/dev/full");
    ASSERT_TRUE(writer.Open(true));
    bool bAnyFailed = false;
    for (int i = 0; i < 300000; ++i)        // more than any buffer holds
        bAnyFailed = !writer.WriteByte('x') || bAnyFailed;
    writer.Close();
    EXPECT_TRUE(bAnyFailed);
}
} // namespace
