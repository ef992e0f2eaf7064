// tests/io/BufferedIOTest.cpp: a stream's own buffer at its edges: reads, look-ahead and
// seeks across a refill, a word and a character split by the refill, writes that fill the
// buffer, and reads and writes that fail.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
constexpr int64_t BUFFER = 128 * 1024;   // the bytes a stream reads or writes in one go

// Bytes whose run around any offset tells the offset: a read from a wrong position shows.
std::string Pattern(int64_t nSize)
{
    std::string str(static_cast<size_t>(nSize), '\0');
    for (int64_t i = 0; i < nSize; ++i)
        str[static_cast<size_t>(i)] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return str;
}

uint8_t At(const std::string& str, int64_t nPos)
{ return static_cast<uint8_t>(str[static_cast<size_t>(nPos)]); }

// A reader on a file of the given bytes in a fresh directory.
class CPatternFile
{
public:
    explicit CPatternFile(int64_t nSize) : m_strBytes(Pattern(nSize)), m_File(m_Dir / "f")
    {
        WriteFileBytes(m_Dir / "f", m_strBytes);
    }
    CTempDir m_Dir;
    std::string m_strBytes;
    CBKFile m_File;
};

void SkipBytes(CBaseFile& file, int64_t n)
{
    for (int64_t i = 0; i < n; ++i)
        file.ReadByte();
}

// The Vortex look-ahead: Tell, read on, Seek back. From a position reached by reading, so the
// buffer holds what a converter's buffer would; the look-ahead may cross into the next buffer.
class LookAheadTest : public testing::TestWithParam<int64_t> {};

TEST_P(LookAheadTest, ReadsTheSameBytesAgainAfterSeekingBack)
{
    const int64_t nStart = GetParam();
    CPatternFile f(3 * BUFFER);
    ASSERT_TRUE(f.m_File.Open(false));
    SkipBytes(f.m_File, nStart);
    ASSERT_EQ(f.m_File.Tell(), nStart);
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        for (int64_t i = 0; i < 8; ++i)
            EXPECT_EQ(f.m_File.ReadByte(), At(f.m_strBytes, nStart + i)) << nPass << " " << i;
        EXPECT_EQ(f.m_File.Tell(), nStart + 8);
        ASSERT_EQ(f.m_File.Seek(nStart, SEEK_SET), 0);
    }
    EXPECT_FALSE(f.m_File.IsEOF());
}

INSTANTIATE_TEST_SUITE_P(BufferedIO, LookAheadTest,
                         testing::Values(0, BUFFER - 8, BUFFER - 5, BUFFER - 1, BUFFER,
                                         BUFFER + 1, 2 * BUFFER - 3));

// A Seek forward from the first buffer: inside it, to its end, and just past it.
class ForwardSeekTest : public testing::TestWithParam<int64_t> {};

TEST_P(ForwardSeekTest, ReadsTheByteAtTheTarget)
{
    const int64_t nTarget = GetParam();
    CPatternFile f(3 * BUFFER);
    ASSERT_TRUE(f.m_File.Open(false));
    EXPECT_EQ(f.m_File.ReadByte(), At(f.m_strBytes, 0));   // the first buffer is read in
    ASSERT_EQ(f.m_File.Seek(nTarget, SEEK_SET), 0);
    EXPECT_EQ(f.m_File.Tell(), nTarget);
    EXPECT_EQ(f.m_File.ReadByte(), At(f.m_strBytes, nTarget));
    EXPECT_EQ(f.m_File.ReadByte(), At(f.m_strBytes, nTarget + 1));
    EXPECT_EQ(f.m_File.Tell(), nTarget + 2);
}

INSTANTIATE_TEST_SUITE_P(BufferedIO, ForwardSeekTest,
                         testing::Values(1, BUFFER - 2, BUFFER - 1, BUFFER, BUFFER + 1,
                                         BUFFER + 2, 2 * BUFFER + 1));

TEST(BufferedIO, TellAndSeekRoundTripsOverRefills)
{
    const int64_t nSize = 3 * BUFFER + 17;
    CPatternFile f(nSize);
    ASSERT_TRUE(f.m_File.Open(false));
    std::vector<int64_t> positions;
    for (int64_t nPos = 0; nPos < nSize; ++nPos)
    {
        if (nPos % 4099 == 0 || nPos % BUFFER == 0 || nPos % BUFFER == BUFFER - 1)
        {
            EXPECT_EQ(f.m_File.Tell(), nPos);
            positions.push_back(nPos);
        }
        ASSERT_EQ(f.m_File.ReadByte(), At(f.m_strBytes, nPos)) << nPos;
    }
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)   // backwards, far jumps
    {
        ASSERT_EQ(f.m_File.Seek(*it, SEEK_SET), 0);
        EXPECT_EQ(f.m_File.Tell(), *it);
        EXPECT_EQ(f.m_File.ReadByte(), At(f.m_strBytes, *it)) << *it;
    }
    ASSERT_EQ(f.m_File.Seek(-1, SEEK_END), 0);
    EXPECT_EQ(f.m_File.Tell(), nSize - 1);
    EXPECT_EQ(f.m_File.ReadByte(), At(f.m_strBytes, nSize - 1));
    ASSERT_EQ(f.m_File.Seek(-BUFFER, SEEK_CUR), 0);
    EXPECT_EQ(f.m_File.Tell(), nSize - BUFFER);
    EXPECT_EQ(f.m_File.ReadByte(), At(f.m_strBytes, nSize - BUFFER));
}

TEST(BufferedIO, WordSplitByARefillIsWhole)
{
    CPatternFile f(2 * BUFFER);
    ASSERT_TRUE(f.m_File.Open(false));
    SkipBytes(f.m_File, BUFFER - 1);
    EXPECT_EQ(f.m_File.ReadWord(), At(f.m_strBytes, BUFFER - 1) | At(f.m_strBytes, BUFFER) << 8);
    EXPECT_EQ(f.m_File.Tell(), BUFFER + 1);
}

// The end indicator is set by the read that finds nothing, not by the read of the last byte.
class EndOfFileTest : public testing::TestWithParam<int64_t> {};

TEST_P(EndOfFileTest, OnlyAReadPastTheLastByteSetsTheEnd)
{
    const int64_t nSize = GetParam();
    CPatternFile f(nSize);
    ASSERT_TRUE(f.m_File.Open(false));
    for (int64_t i = 0; i < nSize; ++i)
    {
        ASSERT_FALSE(f.m_File.IsEOF()) << i;
        f.m_File.ReadByte();
    }
    EXPECT_FALSE(f.m_File.IsEOF());
    EXPECT_EQ(f.m_File.ReadByte(), 0);
    EXPECT_TRUE(f.m_File.IsEOF());
    EXPECT_EQ(f.m_File.ReadWord(), 0);
    EXPECT_TRUE(f.m_File.IsEOF());
    EXPECT_EQ(f.m_File.Tell(), nSize);
}

INSTANTIATE_TEST_SUITE_P(BufferedIO, EndOfFileTest,
                         testing::Values(0, 1, BUFFER - 1, BUFFER, BUFFER + 1, 2 * BUFFER));

// As in the C library: what is added to a file after its end was met is read only after a Seek.
TEST(BufferedIO, EndStaysUntilASeek)
{
    CTempDir dir;
    WriteFileBytes(dir / "f", "ab");
    CBKFile file(dir / "f");
    ASSERT_TRUE(file.Open(false));
    SkipBytes(file, 3);
    ASSERT_TRUE(file.IsEOF());
    std::ofstream(dir / "f", std::ios::app | std::ios::binary) << "xy";
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_TRUE(file.IsEOF());
    ASSERT_EQ(file.Seek(0, SEEK_CUR), 0);
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.ReadByte(), 'x');
}

struct CBadSeekCase { const char* szName; int64_t nOffset; int nOrigin; };

const CBadSeekCase g_BadSeekCases[] =   // {name, offset, origin}: on a file of 10 bytes at 4
{
    {"BeforeTheStart",        -1,  SEEK_SET},
    {"BackPastTheStart",      -5,  SEEK_CUR},
    {"BeforeTheStartFromEnd", -11, SEEK_END},
    {"UnknownOrigin",         0,   99},
};

class BadSeekTest : public testing::TestWithParam<CBadSeekCase> {};

TEST_P(BadSeekTest, FailsAndLeavesThePosition)
{
    CTempDir dir;
    WriteFileBytes(dir / "f", "0123456789");
    CBKFile file(dir / "f");
    ASSERT_TRUE(file.Open(false));
    SkipBytes(file, 4);
    EXPECT_EQ(file.Seek(GetParam().nOffset, GetParam().nOrigin), -1);
    EXPECT_EQ(file.Tell(), 4);
    EXPECT_EQ(file.ReadByte(), '4');
}

INSTANTIATE_TEST_SUITE_P(BufferedIO, BadSeekTest, testing::ValuesIn(g_BadSeekCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(BufferedIO, SeekPastTheEndReadsNothing)
{
    CTempDir dir;
    WriteFileBytes(dir / "f", "0123456789");
    CBKFile file(dir / "f");
    ASSERT_TRUE(file.Open(false));
    EXPECT_EQ(file.Seek(20, SEEK_SET), 0);
    EXPECT_EQ(file.Tell(), 20);
    EXPECT_EQ(file.ReadByte(), 0);
    EXPECT_TRUE(file.IsEOF());
}

// A regular file whose reads fail: the process's own memory at address 0 is not mapped.
TEST(BufferedIO, ReadErrorEndsTheInputAtOnce)
{
    CBKFile file("/proc/self/mem");
    if (!file.Open(false))
        GTEST_SKIP() << "/proc/self/mem cannot be opened here";
    int nCodes = 0;
    while (!file.IsEOF() && nCodes < 10)
    {
        EXPECT_EQ(file.ReadChar(), 0);
        ++nCodes;
    }
    EXPECT_EQ(nCodes, 1);
    EXPECT_TRUE(file.IsEOF());
}

TEST(BufferedIO, WritesOfSeveralBuffersArriveWhole)
{
    const std::string strBytes = Pattern(2 * BUFFER + 5);
    for (bool bClose : {true, false})   // Close flushes; so does the destructor
    {
        CTempDir dir;
        {
            CBKFile file(dir / "out");
            ASSERT_TRUE(file.Open(true));
            for (const char c : strBytes)
                ASSERT_TRUE(file.WriteByte(static_cast<uint8_t>(c)));
            EXPECT_EQ(file.Tell(), 2 * BUFFER + 5);
            if (bClose)
                file.Close();
        }
        EXPECT_EQ(ReadFileBytes(dir / "out"), strBytes) << bClose;
    }
}

// A character stored as two or more bytes, written where fewer are left in the buffer.
struct CSplitWriteCase
{
    const char* szName;
    int nEncoding;
    std::string strHead;          // what the file begins with: the byte-order mark
    std::string strPad;           // the bytes of 'a', written until the buffer is nearly full
    int64_t nLeft;                // bytes left in the buffer then
    uint16_t ch;
    std::string strTail;          // the bytes of ch
};

const CSplitWriteCase g_SplitWriteCases[] =   // {name, encoding, mark, 'a', left, char, bytes}
{
    {"Utf8TwoByteLetter",  ENC_UTF8,    "\xEF\xBB\xBF", "a",    1, 0x044F, "\xD1\x8F"},
    {"Utf8ThreeByteDash",  ENC_UTF8,    "\xEF\xBB\xBF", "a",    2, 0x2014, "\xE2\x80\x94"},
    {"Utf8LineEnd",        ENC_UTF8,    "\xEF\xBB\xBF", "a",    1, 10,     "\r\n"},
    {"Cp1251LineEnd",      ENC_WIN1251, "",             "a",    1, 10,     "\r\n"},
    {"Utf16LineEnd",       ENC_UTF16LE, "\xFF\xFE",     "a\0"s, 2, 10,     "\r\0\n\0"s},
};

class SplitWriteTest : public testing::TestWithParam<CSplitWriteCase> {};

TEST_P(SplitWriteTest, CharacterAcrossTheBufferEndIsWhole)
{
    const CSplitWriteCase& c = GetParam();
    CTempDir dir;
    std::string strExpected = c.strHead;
    {
        CWinFile file(dir / "out", c.nEncoding);
        ASSERT_TRUE(file.Open(true));
        while (static_cast<int64_t>(strExpected.size()) < BUFFER - c.nLeft)
        {
            ASSERT_TRUE(file.WriteChar('a'));
            strExpected += c.strPad;
        }
        ASSERT_EQ(static_cast<int64_t>(strExpected.size()), BUFFER - c.nLeft);
        EXPECT_TRUE(file.WriteChar(c.ch));
        EXPECT_TRUE(file.WriteChar('a'));
        strExpected += c.strTail + c.strPad;
    }
    EXPECT_EQ(ReadFileBytes(dir / "out"), strExpected);
}

INSTANTIATE_TEST_SUITE_P(BufferedIO, SplitWriteTest, testing::ValuesIn(g_SplitWriteCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// A UTF-8 sequence whose bytes lie on both sides of the buffer end.
struct CSplitReadCase { const char* szName; std::string strChar; std::u16string units; };

const CSplitReadCase g_SplitReadCases[] =   // {name, bytes after BUFFER - 1 text bytes, codes}
{
    {"TwoBytesOneEachSide",     "\xD1\x8F",     u"\u044F"},
    {"ThreeBytesOneBefore",     "\xE2\x80\x94", u"\u2014"},
    // The byte that breaks the sequence is the first of the next buffer: it is read again.
    {"IllFormedPairKeepsItsSecondByte", "\xD1" "A", u"\uFFFD" "A"},
};

class SplitReadTest : public testing::TestWithParam<CSplitReadCase> {};

TEST_P(SplitReadTest, SequenceAcrossTheBufferEndIsOneCharacter)
{
    CTempDir dir;
    // The mark takes 3 of the first buffer's bytes: the sequence begins at its last byte.
    WriteFileBytes(dir / "f", "\xEF\xBB\xBF" + std::string(BUFFER - 4, 'a') + GetParam().strChar + "z");
    CWinFile file(dir / "f", ENC_UTF8);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(file.Open(false));
    testing::internal::GetCapturedStdout();
    for (int64_t i = 0; i < BUFFER - 4; ++i)
        ASSERT_EQ(file.ReadChar(), 'a') << i;
    for (const char16_t ch : GetParam().units)
        EXPECT_EQ(file.ReadChar(), ch);
    EXPECT_EQ(file.ReadChar(), 'z');
    EXPECT_FALSE(file.IsEOF());
    file.ReadChar();
    EXPECT_TRUE(file.IsEOF());
}

INSTANTIATE_TEST_SUITE_P(BufferedIO, SplitReadTest, testing::ValuesIn(g_SplitReadCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// Once a write fails, nothing more is tried: every later byte is refused at once.
TEST(BufferedIO, FailedWriteRefusesTheRest)
{
    CBKFile writer("/dev/full");
    ASSERT_TRUE(writer.Open(true));
    for (int64_t i = 0; i < BUFFER; ++i)          // a buffer's worth is only stored
        ASSERT_TRUE(writer.WriteByte('x')) << i;
    EXPECT_FALSE(writer.WriteByte('x'));          // this one needs the buffer written out
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(writer.WriteChar('x')) << i;
    writer.Close();
    EXPECT_FALSE(writer.WriteByte('x'));
}

// A writer's Seek writes out what it holds first, then writes go to the new position.
TEST(BufferedIO, WriterSeekOverwritesInPlace)
{
    CTempDir dir;
    {
        CBKFile file(dir / "out");
        ASSERT_TRUE(file.Open(true));
        for (const char c : "abcdef"s)
            file.WriteByte(static_cast<uint8_t>(c));
        EXPECT_EQ(file.Seek(2, SEEK_SET), 0);
        EXPECT_EQ(file.Tell(), 2);
        file.WriteByte('X');
        EXPECT_EQ(file.Seek(0, SEEK_END), 0);
        file.WriteByte('!');
    }
    EXPECT_EQ(ReadFileBytes(dir / "out"), "abXdef!");
}

// A stream opened again (as a BASIC ASC set moves from chunk to chunk) starts afresh.
TEST(BufferedIO, ReopenedStreamStartsAfresh)
{
    CTempDir dir;
    WriteFileBytes(dir / "f", "abc");
    CBKFile file(dir / "f");
    ASSERT_TRUE(file.Open(false));
    SkipBytes(file, 4);
    ASSERT_TRUE(file.IsEOF());
    file.Close();
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(file.Tell(), 0);
    ASSERT_TRUE(file.Open(false));
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_EQ(file.ReadChar(), 'a');
}
} // namespace
