// tests/e2e/SharedFolderTest.cpp: runs in a folder that others may write, and runs started
// with a standard stream closed. Issues: a replaced output borrowed the old file's mode,
// set-ID bits included; the temporary file was readable while it was written; two runs
// renaming one BASIC ASC set mixed it; with descriptor 1 or 2 closed the spool of standard
// input took it, and with 0 closed an empty file was converted.
#include <gtest/gtest.h>

#include "e2e/CliHarness.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
const char g_szText[] = "Line one\ttab\r\n";
const char g_szUnix[] = "Line one\ttab\n";
const char g_szBadOut[] = "skrib: standard output: Bad file descriptor\n";
const char g_szBadIn[] = "skrib: standard input: Bad file descriptor\n";
const char g_szFifo[] = "mkfifo p && { cat m.doc >p & }";   // standard input from a pipe

// The stream a run needs, closed, is an error; one it does not need is not; and no file the
// run opens takes a closed descriptor (the pipe's spool on 2 would take the -v lines).
const CCliCase g_ClosedCases[] =
{
    {"StderrClosedSpoolKeepsTheText", "-v -iw -o8 --unix - <p 2>&-", {{"m.doc", g_szText}}, g_szUnix, {}, "", 0,
     g_szFifo},
    {"StdoutClosedWithDash", "-iw -o8 --unix - <p >&-", {{"m.doc", g_szText}}, "", {}, g_szBadOut, 1, g_szFifo},
    {"StdoutClosedWithC", "-iw -o8 --unix -c m.doc >&-", {{"m.doc", g_szText}}, "", {}, g_szBadOut, 1},
    {"StdinClosedWithDash", "-iw -o8 --unix - <&-", {{"m.doc", g_szText}}, "", {}, g_szBadIn, 1},
    {"StdinClosedWithC", "-iw -o8 --unix -c m.doc <&-", {{"m.doc", g_szText}}, g_szUnix, {}, "", 0},
    {"StderrClosedWithC", "-iw -o8 --unix -c m.doc 2>&-", {{"m.doc", g_szText}}, g_szUnix, {}, "", 0},
    {"AllClosedWithC", "-iw -o8 --unix -c m.doc <&- >&- 2>&-", {{"m.doc", g_szText}}, "", {}, "", 1},
    {"StdoutClosedFileOutputIsWritten", "-iw -o8 --unix m.doc >&-", {{"m.doc", g_szText}}, "",
     {{"m.txt", g_szUnix}}, "", 0},
    {"StdoutClosedWithDetect", "--detect m.doc >&-", {{"m.doc", g_szText}}, "", {}, g_szBadOut, 1},
};

class ClosedStreamTest : public testing::TestWithParam<CCliCase> {};

TEST_P(ClosedStreamTest, RunsAsExpected) { ExpectCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(SharedFolder, ClosedStreamTest, testing::ValuesIn(g_ClosedCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// What stat says of each named file after the run: "MODE OWNER".
struct CModeCase
{
    const char* szName;
    std::string strPrepare;
    std::string strArgs;
    std::string strFile;        // whose mode is asked
    std::string strExpected;
    bool bNeedsRoot;            // another owner's file is made with chown
};

void PrintTo(const CModeCase& c, std::ostream* os) { *os << c.szName; }

std::string Skrib() { return std::string("'") + SKRIB_BINARY + "'"; }

const CModeCase g_ModeCases[] =
{
    {"OwnFileKeepsItsBits", "printf x >a.txt && chmod 640 a.txt", "-q -iw -o8 a.doc", "a.txt", "640 root", true},
    {"OwnFileLosesSetIdBits", "printf x >a.txt && chmod 6755 a.txt", "-q -iw -o8 a.doc", "a.txt", "755 root", true},
    {"OthersFileGetsAPlainCreatesMode", "printf x >a.txt && chmod 6777 a.txt && chown nobody a.txt",
     "-q -iw -o8 a.doc", "a.txt", "644 root", true},
    {"OthersPrivateFileGetsAPlainCreatesMode", "printf x >a.txt && chmod 600 a.txt && chown nobody a.txt",
     "-q -iw -o8 a.doc", "a.txt", "644 root", true},
    {"InPlaceGivesItBackToItsOwner", "cp a.doc b.doc && chmod 6640 b.doc && chown nobody b.doc",
     "-q -iw -o8 --in-place b.doc", "b.doc", "640 nobody", true},
    {"ImageKeepsItsOwnerAndBitsButSetId", Skrib() + " --mkimage mkdos d.bkd && chmod 4604 d.bkd && chown nobody d.bkd",
     "-q -iw -ov -d d.bkd::DOCS a.doc", "d.bkd", "604 nobody", true},
    {"SetKeepsItsOwnBits", "printf x >'a     .ASC.bin' && chmod 2640 'a     .ASC.bin'", "-q -iw -ob a.doc",
     "a     .ASC.bin", "640 root", true},
};

class ModeTest : public testing::TestWithParam<CModeCase> {};

TEST_P(ModeTest, ReplacedOutputsMode)
{
    const CModeCase& c = GetParam();
    if (c.bNeedsRoot && geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another owner";
    const CRunResult result = RunSkrib(c.strArgs + " && stat -c '%a %U' '" + c.strFile + "'",
                                       {{"a.doc", g_szText}}, "umask 022 && " + c.strPrepare);
    EXPECT_EQ(result.nStatus, 0) << result.strStderr;
    EXPECT_EQ(result.strStdout, c.strExpected + "\n") << result.strStderr;
    for (const auto& [strName, strBytes] : result.files)
        EXPECT_NE(strName[0], '.') << "a temporary file is left: " << strName;
}

INSTANTIATE_TEST_SUITE_P(SharedFolder, ModeTest, testing::ValuesIn(g_ModeCases),
                         [](const auto& info) { return std::string(info.param.szName); });


// A BASIC listing of nLines lines, each naming strWho.
std::string Listing(int nLines, const std::string& strWho)
{
    std::string str;
    for (int i = 1; i <= nLines; ++i)
        str += std::to_string(i * 10) + " PRINT \"" + strWho + "\"\r\n";
    return str;
}

// The files of the folder but the inputs.
CFileMap SetFiles(const fs::path& dir)
{
    CFileMap files;
    for (const auto& entry : fs::directory_iterator(dir))
    {
        const std::string strName = entry.path().filename().string();
        if (strName.size() < 4 || strName.compare(strName.size() - 4, 4, ".BAS") != 0)
            files[strName] = ReadFileBytes(entry.path());
    }
    return files;
}
} // namespace

// Two runs write the set PROGRA.ASC at once, one long and one short, again and again: the
// folder ends up holding one whole set of the two, never the start of one and the rest of the
// other, nor a temporary file.
TEST(SharedFolder, TwoRunsWritingOneSetLeaveOneWholeSet)
{
    const std::map<std::string, std::string> inputs{{"PROGRAM1.BAS", Listing(3000, "LONG")},
                                                    {"PROGRAM2.BAS", Listing(30, "SHORT")}};
    std::vector<CFileMap> wholes;
    for (const auto& [strName, strBytes] : inputs)
    {
        CScratchDir scratch;
        WriteFileBytes(fs::path(scratch.m_strPath) / strName, strBytes);
        const pid_t pid = StartSkribQuietly(scratch.m_strPath, {"-iw", "-ob", strName});
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        ASSERT_EQ(nStatus, 0);
        wholes.push_back(SetFiles(scratch.m_strPath));
    }
    ASSERT_GT(wholes[0].size(), wholes[1].size());
    for (int nTrial = 0; nTrial < 12; ++nTrial)
    {
        CScratchDir scratch;
        const fs::path dir = scratch.m_strPath;
        for (const auto& [strName, strBytes] : inputs)
            WriteFileBytes(dir / strName, strBytes);
        const pid_t pidLong = StartSkribQuietly(dir, {"-iw", "-ob", "PROGRAM1.BAS"});
        const pid_t pidShort = StartSkribQuietly(dir, {"-iw", "-ob", "PROGRAM2.BAS"});
        int nLong = 0, nShort = 0;
        waitpid(pidLong, &nLong, 0);
        waitpid(pidShort, &nShort, 0);
        EXPECT_EQ(nLong, 0);
        EXPECT_EQ(nShort, 0);
        const CFileMap files = SetFiles(dir);
        EXPECT_TRUE(files == wholes[0] || files == wholes[1]) << "trial " << nTrial << ": " << files.size() << " files";
    }
}

// The temporary file is private from the moment it appears: caught as it is created (inotify),
// it has mode 0600 while the output it replaces has 0644.
TEST(SharedFolder, TemporaryFileIsPrivateWhenItAppears)
{
    CScratchDir scratch;
    const fs::path dir = scratch.m_strPath;
    std::string strInput;
    while (strInput.size() < (32u << 20))
        strInput += "the quick brown fox jumps over the lazy dog and runs on and on.\r\n";
    WriteFileBytes(dir / "big.doc", strInput);
    WriteFileBytes(dir / "big.txt", "old");
    chmod((dir / "big.txt").c_str(), 0644);
    const int fdWatch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(fdWatch, 0);
    ASSERT_GE(inotify_add_watch(fdWatch, dir.c_str(), IN_CREATE), 0);
    const pid_t pid = StartSkribQuietly(dir, {"-iw", "-o8", "big.doc"});
    ASSERT_GT(pid, 0);
    bool bSeen = false;
    unsigned nMode = 0;
    alignas(inotify_event) char aEvents[4096];
    pollfd wait{fdWatch, POLLIN, 0};
    while (!bSeen && poll(&wait, 1, 30000) > 0)
    {
        const ssize_t n = read(fdWatch, aEvents, sizeof(aEvents));
        for (ssize_t i = 0; i < n && !bSeen;)
        {
            const auto* pEvent = reinterpret_cast<const inotify_event*>(aEvents + i);
            const std::string strName = pEvent->len ? pEvent->name : "";
            struct stat st;
            if (strName.rfind(".big.txt.sk-", 0) == 0 && stat((dir / strName).c_str(), &st) == 0)
            {
                bSeen = true;
                nMode = st.st_mode & 07777;
            }
            i += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
        }
    }
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    close(fdWatch);
    ASSERT_TRUE(bSeen) << "the temporary file was not caught";
    EXPECT_EQ(nMode, 0600u);
    EXPECT_EQ(nStatus, 0);
    struct stat st;
    ASSERT_EQ(stat((dir / "big.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}
