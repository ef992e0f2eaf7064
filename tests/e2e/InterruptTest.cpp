// tests/e2e/InterruptTest.cpp: a run stopped by a signal in the middle of an output, and two
// runs writing the same output at once. Issue: an interrupted conversion left a truncated file
// under the final name (the old one already gone); two runs spliced their outputs into one.
#include <gtest/gtest.h>

#include "e2e/CliHarness.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {
// nBytes of ASCII prose in lines of 64 characters and CR LF.
std::string Prose(size_t nBytes)
{
    const std::string strLine = "the quick brown fox jumps over the lazy dog and runs on and on.\r\n";
    std::string str;
    str.reserve(nBytes + strLine.size());
    while (str.size() < nBytes)
        str += strLine;
    return str;
}


// True once a name in dir begins with strPrefix, before the process ends or time runs out.
bool WaitForFile(const fs::path& dir, const std::string& strPrefix, pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(strPrefix, 0) == 0)
                return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

std::set<std::string> Names(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

struct CSignalCase
{
    const char* szName;
    int nSignal;
    std::string strMode;          // the output mode switch
    size_t nBytes;                // of input: enough to be caught in the middle
    std::set<std::string> earlier;   // the earlier output's files, each holding "earlier"
    std::string strTempPrefix;    // how the output's temporary files begin
};

void PrintTo(const CSignalCase& c, std::ostream* os) { *os << c.szName; }

const CSignalCase g_SignalCases[] =
{
    {"InterruptVortex", SIGINT, "-ov", 96u << 20, {"big.vxt"}, ".big.vxt.sk-"},
    {"TerminateUtf16", SIGTERM, "-ou", 96u << 20, {"big.txt"}, ".big.txt.sk-"},
    {"InterruptAscSet", SIGINT, "-ob", 16u << 20, {"big   .ASC.bin", "big   .ASC #000.bin"},
     ".big   .ASC.bin.sk-"},
};

class SignalTest : public testing::TestWithParam<CSignalCase> {};

TEST_P(SignalTest, EarlierOutputSurvivesAndNoTemporaryFileRemains)
{
    const CSignalCase& c = GetParam();
    CScratchDir scratch;
    const fs::path dir = scratch.m_strPath;
    const std::string strInput = Prose(c.nBytes);
    WriteFileBytes(dir / "big.doc", strInput);
    for (const std::string& strName : c.earlier)
        WriteFileBytes(dir / strName, "earlier");
    const pid_t pid = StartSkribQuietly(dir, {"-iw", c.strMode, "big.doc"});
    ASSERT_GT(pid, 0);
    const bool bCaught = WaitForFile(dir, c.strTempPrefix, pid);
    if (bCaught)
        kill(pid, c.nSignal);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    ASSERT_TRUE(bCaught) << "the run ended before its output was caught in the middle";
    EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == c.nSignal) << nStatus;
    std::set<std::string> expected = c.earlier;
    expected.insert("big.doc");
    EXPECT_EQ(Names(dir), expected);
    for (const std::string& strName : c.earlier)
        EXPECT_EQ(ReadFileBytes(dir / strName), "earlier") << strName;
    EXPECT_EQ(ReadFileBytes(dir / "big.doc"), strInput);
}

INSTANTIATE_TEST_SUITE_P(NoLoss, SignalTest, testing::ValuesIn(g_SignalCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace

// Two runs write the same output name at once: the name ends up holding one whole output.
TEST(NoLoss, TwoRunsAtOnceLeaveOneWholeOutput)
{
    CScratchDir scratch;
    const fs::path dir = scratch.m_strPath;
    const std::string strInput = Prose(8u << 20);
    WriteFileBytes(dir / "big.doc", strInput);
    const pid_t pid8 = StartSkribQuietly(dir, {"-iw", "-o8", "big.doc"});
    const pid_t pid16 = StartSkribQuietly(dir, {"-iw", "-ou", "big.doc"});
    ASSERT_GT(pid8, 0);
    ASSERT_GT(pid16, 0);
    int nStatus8 = 0, nStatus16 = 0;
    waitpid(pid8, &nStatus8, 0);
    waitpid(pid16, &nStatus16, 0);
    EXPECT_EQ(nStatus8, 0);
    EXPECT_EQ(nStatus16, 0);
    std::string strUtf16 = "\xff\xfe";
    for (const char ch : strInput)
        strUtf16 += std::string(1, ch) + '\0';
    const std::string strOut = ReadFileBytes(dir / "big.txt");
    EXPECT_TRUE(strOut == "\xef\xbb\xbf" + strInput || strOut == strUtf16) << strOut.size();
    EXPECT_EQ(Names(dir), (std::set<std::string>{"big.doc", "big.txt"}));
}
