// tests/io/BytesInputTest.cpp: a reader given bytes (UseBytes) against the same reader on a
// file of those bytes: every read, Tell, Seek, the end, the tape head, ReadRawAt before and
// after Close, and a second Open give the same results, across the buffer's refills.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "streams/BKFile.h"
#include "support/TempDir.h"

namespace {
constexpr int64_t BUFFER = 128 * 1024;   // the bytes a stream reads in one go

std::vector<uint8_t> Pattern(int64_t nSize)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(nSize));
    for (int64_t i = 0; i < nSize; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

// A BK tape file: its load address, the length of what follows, then the bytes.
std::vector<uint8_t> WithTapeHead(int64_t nSize)
{
    std::vector<uint8_t> bytes{0x00, 0x02, uint8_t(nSize & 0xFF), uint8_t((nSize >> 8) & 0xFF)};
    const std::vector<uint8_t> data = Pattern(nSize);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// What a stream answers to a fixed walk: reads across refills, look-aheads, seeks from every
// origin, into and out of the buffer, past the end, bad ones, raw reads, Close and Open again.
std::string Walk(CBaseFile& file, int64_t nSize)
{
    std::string str;
    const auto note = [&str](const std::string& strWhat, int64_t n) { str += strWhat + "=" + std::to_string(n) + " "; };
    const auto read = [&](int64_t n)
    {
        uint64_t nSum = 0;
        for (int64_t i = 0; i < n; ++i)
            nSum = nSum * 31 + file.ReadByte();
        note("sum", static_cast<int64_t>(nSum & 0xFFFFFFFF));
        note("tell", file.Tell());
        note("eof", file.IsEOF());
    };
    const auto seek = [&](int64_t nOffset, int nOrigin)
    {
        note("seek", file.Seek(nOffset, nOrigin));
        note("tell", file.Tell());
        note("eof", file.IsEOF());
    };
    const auto raw = [&](int64_t nPos, size_t n)
    {
        std::vector<uint8_t> bytes(n);
        const ssize_t nRead = file.ReadRawAt(nPos, bytes.data(), n);
        note("raw", nRead);
        uint64_t nSum = 0;
        for (ssize_t i = 0; i < nRead; ++i)
            nSum = nSum * 31 + bytes[static_cast<size_t>(i)];
        note("rawsum", static_cast<int64_t>(nSum & 0xFFFFFFFF));
    };
    note("open", file.Open(false));
    note("tell", file.Tell());
    read(7);
    note("word", file.ReadWord());
    const int64_t nAt = file.Tell();
    read(20);
    seek(nAt, SEEK_SET);
    read(20);
    read(BUFFER - 30);
    seek(-5, SEEK_CUR);
    read(10);
    seek(-3, SEEK_END);
    read(5);
    read(1);
    seek(nSize / 2, SEEK_SET);
    read(3);
    seek(nSize + 10, SEEK_SET);
    read(2);
    seek(-1, SEEK_SET);
    seek(0, 99);
    seek(BUFFER + 1, SEEK_SET);
    read(BUFFER);
    seek(0, SEEK_SET);
    read(nSize + 1);
    raw(0, 16);
    raw(nSize - 5, 16);
    raw(nSize + 3, 16);
    raw(BUFFER - 2, 5);
    file.Close();
    note("closedtell", file.Tell());
    note("closedeof", file.IsEOF());
    note("closedseek", file.Seek(0, SEEK_SET));
    read(1);
    note("reopen", file.Open(false));
    read(9);
    return str;
}

struct CBytesCase { const char* szName; std::function<std::vector<uint8_t>()> build; };

const CBytesCase g_BytesCases[] =   // {name, bytes}
{
    {"Empty",          [] { return Pattern(0); }},
    {"OneByte",        [] { return Pattern(1); }},
    {"Small",          [] { return Pattern(100); }},
    {"BufferLessOne",  [] { return Pattern(BUFFER - 1); }},
    {"Buffer",         [] { return Pattern(BUFFER); }},
    {"BufferAndOne",   [] { return Pattern(BUFFER + 1); }},
    {"ThreeBuffers",   [] { return Pattern(3 * BUFFER + 7); }},
    {"TapeHeadSmall",  [] { return WithTapeHead(60); }},
    {"TapeHeadLarge",  [] { return WithTapeHead(BUFFER + 100); }},
    {"HeadOnly",       [] { return WithTapeHead(0); }},
};

class BytesInputTest : public testing::TestWithParam<CBytesCase> {};

TEST_P(BytesInputTest, ReadsAsTheFileOfTheSameBytes)
{
    const std::vector<uint8_t> bytes = GetParam().build();
    const int64_t nSize = static_cast<int64_t>(bytes.size());
    CTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "f", std::string(bytes.begin(), bytes.end())));
    CBKFile onFile(dir / "f", RUN_VORTEX);
    const std::string strFile = Walk(onFile, nSize);
    CBKFile onBytes(dir / "missing", RUN_VORTEX);   // the name is never opened
    onBytes.UseBytes(bytes.data(), bytes.size());
    EXPECT_EQ(Walk(onBytes, nSize), strFile);
    EXPECT_EQ(onBytes.GetErrorReason(), "");
}

INSTANTIATE_TEST_SUITE_P(BytesInput, BytesInputTest, testing::ValuesIn(g_BytesCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// Given bytes are never a file of the process: a writer may replace one of that name.
TEST(BytesInput, IsNoFileBeingRead)
{
    CTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "f", "old"));
    const std::vector<uint8_t> bytes = Pattern(10);
    CBKFile reader(dir / "f");
    reader.UseBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(reader.Open(false));
    EXPECT_FALSE(CBaseFile::IsBeingRead(dir / "f"));
}
} // namespace
