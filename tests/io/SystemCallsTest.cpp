// tests/io/SystemCallsTest.cpp: the reads at an offset and the tests of what a name stands for.
#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/SystemCalls.h"
#include "support/TempDir.h"

namespace {
struct CReadAtCase
{
    const char* szName;
    int64_t nAt;
    ptrdiff_t nSize;
    ssize_t nResult;
    std::string strBytes;         // what the buffer holds after the read
};

void PrintTo(const CReadAtCase& c, std::ostream* os) { *os << c.szName; }

const CReadAtCase g_ReadAtCases[] =   // the file holds "abcdef"
{
    {"FromTheStart",    0, 3, 3, "abc"},
    {"FromTheMiddle",   2, 3, 3, "cde"},
    {"ShortAtTheEnd",   4, 6, 2, "ef"},
    {"AtTheEnd",        6, 3, 0, ""},
    {"PastTheEnd",     10, 3, 0, ""},
};

class ReadSomeAtTest : public testing::TestWithParam<CReadAtCase> {};

// The bytes at the offset asked for; the descriptor's own offset stays, so that a read after
// it starts where it was.
TEST_P(ReadSomeAtTest, ReadsThereAndLeavesTheOffset)
{
    const CReadAtCase& c = GetParam();
    CTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "f", "abcdef"));
    const int fd = open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    uint8_t aByte = 0;
    ASSERT_EQ(ReadSome(fd, &aByte, 1), 1);
    uint8_t aBuffer[8] = {};
    ASSERT_EQ(ReadSomeAt(fd, aBuffer, c.nSize, c.nAt), c.nResult);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(aBuffer), c.nResult > 0 ? size_t(c.nResult) : 0),
              c.strBytes);
    ASSERT_EQ(ReadSome(fd, &aByte, 1), 1);
    EXPECT_EQ(aByte, 'b');
    close(fd);
}
INSTANTIATE_TEST_SUITE_P(SystemCalls, ReadSomeAtTest, testing::ValuesIn(g_ReadAtCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(SystemCalls, ReadSomeAtFailsOnAClosedDescriptorAndAPipe)
{
    uint8_t aBuffer[4];
    EXPECT_EQ(ReadSomeAt(-1, aBuffer, sizeof aBuffer, 0), -1);
    int aPipe[2];
    ASSERT_EQ(pipe(aPipe), 0);
    EXPECT_EQ(ReadSomeAt(aPipe[0], aBuffer, sizeof aBuffer, 0), -1);
    close(aPipe[0]);
    close(aPipe[1]);
}

// A directory, a link to one, a file, a dangling link and nothing: which name is a directory
// itself, which leads to one, which exists.
TEST(SystemCalls, NamesOfDirectoriesAndLinks)
{
    CTempDir dir;
    ASSERT_EQ(mkdir((dir / "d").c_str(), 0700), 0);
    ASSERT_EQ(symlink("d", (dir / "to-d").c_str()), 0);
    ASSERT_TRUE(WriteFileBytes(dir / "f", "x"));
    ASSERT_EQ(symlink("gone", (dir / "dangling").c_str()), 0);
    struct CNameCase { const char* szName; bool bExists, bIsDirectory, bLeadsToDirectory; };
    const CNameCase cases[] =
    {
        {"d", true, true, true}, {"to-d", true, false, true}, {"f", true, false, false},
        {"dangling", true, false, false}, {"none", false, false, false},
    };
    for (const CNameCase& c : cases)
    {
        const CFileName strName(dir / c.szName);
        EXPECT_EQ(NameExists(strName), c.bExists) << c.szName;
        EXPECT_EQ(NameIsDirectory(strName), c.bIsDirectory) << c.szName;
        EXPECT_EQ(LeadsToDirectory(strName), c.bLeadsToDirectory) << c.szName;
    }
}
} // namespace
