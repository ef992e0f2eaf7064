// tests/io/OutputFileTest.cpp: outputs written whole or not at all: temporary names,
// modes, links, devices, and what a signal handler removes.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/OutputFile.h"
#include "streams/AscSetOutput.h"
#include "streams/BKFile.h"
#include "support/TempDir.h"

namespace {

unsigned ModeOf(const std::string& strPath)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0;
}

void WriteString(int fd, const std::string& str)
{
    ASSERT_EQ(write(fd, str.data(), str.size()), static_cast<ssize_t>(str.size()));
}

// Sets the umask for one test and gives the old one back.
class CUmask
{
public:
    explicit CUmask(mode_t nMask) : m_nOld(umask(nMask)) {}
    ~CUmask() { umask(m_nOld); }

private:
    mode_t m_nOld;
};
} // namespace

TEST(OutputFile, NameChangesOnlyOnCommit)
{
    CTempDir dir;
    WriteFileBytes(dir / "out", "old");
    COutputFile out;
    const int fd = out.Create(dir / "out");
    ASSERT_GE(fd, 0);
    WriteString(fd, "new");
    close(fd);
    EXPECT_EQ(ReadFileBytes(dir / "out"), "old");
    const std::vector<std::string> during = ListDirectory(dir.Path());
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0].rfind(".out.sk-", 0), 0u) << during[0];
    EXPECT_TRUE(out.Commit());
    EXPECT_EQ(ReadFileBytes(dir / "out"), "new");
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out"});
}

TEST(OutputFile, DiscardLeavesTheOldFile)
{
    CTempDir dir;
    WriteFileBytes(dir / "out", "old");
    {
        COutputFile out;
        const int fd = out.Create(dir / "out");
        WriteString(fd, "new");
        close(fd);
    }                                               // destroyed without a commit
    EXPECT_EQ(ReadFileBytes(dir / "out"), "old");
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out"});
}

TEST(OutputFile, ModesOfNewAndReplacedFiles)
{
    CTempDir dir;
    CUmask mask(022);
    WriteFileBytes(dir / "kept", "old");
    chmod((dir / "kept").c_str(), 0604);
    for (const char* szName : {"kept", "new"})
    {
        COutputFile out;
        close(out.Create(dir / szName));
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(ModeOf(dir / "kept"), 0604u);
    EXPECT_EQ(ModeOf(dir / "new"), 0644u);          // a plain create's mode, not 0600
}

// Issue: a replaced output borrowed the old file's mode, set-ID bits included, whoever owned it.
// The bits are kept only from a file of the new file's owner; never the set-ID or sticky bits.
TEST(OutputFile, ModeIsKeptOnlyFromTheOwnersFileAndNeverItsSetIdBits)
{
    struct CRow { const char* szName; unsigned nOld; uid_t nOwner; bool bKeepOwner; unsigned nExpected; };
    const uid_t nMe = geteuid();
    const CRow rows[] = {
        {"own", 0640, nMe, false, 0640},
        {"own-setid", 06755, nMe, false, 0755},
        {"own-sticky", 01777, nMe, false, 0777},
        {"other", 0777, 65534, false, 0644},          // root replaces another user's file
        {"other-setid", 06777, 65534, false, 0644},
        {"other-private", 0600, 65534, false, 0644},
        {"in-place-other", 06640, 65534, true, 0640}, // --in-place gives it back to its owner
    };
    CUmask mask(022);
    CTempDir dir;
    for (const CRow& row : rows)
    {
        if (row.nOwner != nMe && nMe != 0)
            continue;   // a file of another owner needs root to make
        WriteFileBytes(dir / row.szName, "old");
        ASSERT_EQ(chmod((dir / row.szName).c_str(), row.nOld), 0);
        ASSERT_EQ(chown((dir / row.szName).c_str(), row.nOwner, static_cast<gid_t>(-1)), 0);
        COutputFile out;
        out.KeepOwner(row.bKeepOwner);
        const int fd = out.Create(dir / row.szName);
        ASSERT_GE(fd, 0) << row.szName;
        struct stat st;
        ASSERT_EQ(fstat(fd, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << row.szName << ": while it is written";
        EXPECT_EQ(st.st_uid, nMe) << row.szName;
        ASSERT_TRUE(out.CloseWritten(fd)) << row.szName;
        ASSERT_TRUE(out.Commit()) << row.szName;
        ASSERT_EQ(lstat((dir / row.szName).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, row.nExpected) << row.szName;
        EXPECT_EQ(st.st_uid, row.bKeepOwner ? row.nOwner : nMe) << row.szName;
    }
}

// Issue: the temporary file was created 0666 less the umask and narrowed afterwards; anyone who
// opened it in between read the new content. It is 0600 from the open call on, the final mode
// comes only with the rename, and its name is the output's own with a short random part.
TEST(OutputFile, TemporaryFileIsPrivateFromItsCreation)
{
    CUmask mask(022);
    CTempDir dir;
    COutputFile out;
    const int fd = out.Create(dir / "out");
    ASSERT_GE(fd, 0);
    const std::vector<std::string> during = ListDirectory(dir.Path());
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(ModeOf(dir / during[0]), 0600u);
    EXPECT_EQ(during[0].size(), std::string(".out.sk-").size() + TEMP_RANDOM) << during[0];
    close(fd);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(ModeOf(dir / "out"), 0644u);
}

// The final mode comes through the writer's own descriptor as it closes it, after the last
// write: private until then; a final mode the file has from its creation on stays as it is.
TEST(OutputFile, CloseWrittenGivesTheFinalModeAfterTheLastWrite)
{
    struct CRow { const char* szName; int nOld; unsigned nFinal; };
    const CRow rows[] = {
        {"new", -1, 0644}, {"kept", 0640, 0640}, {"private", 0600, 0600}, {"private-setuid", 04600, 0600},
    };
    CUmask mask(022);   // the process reads its umask once: one for the whole test
    CTempDir dir;
    for (const CRow& row : rows)
    {
        if (row.nOld >= 0)
        {
            WriteFileBytes(dir / row.szName, "old");
            ASSERT_EQ(chmod((dir / row.szName).c_str(), static_cast<mode_t>(row.nOld)), 0);
        }
        COutputFile out;
        const int fd = out.Create(dir / row.szName);
        ASSERT_GE(fd, 0) << row.szName;
        WriteString(fd, "new");
        struct stat st;
        ASSERT_EQ(fstat(fd, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << row.szName << ": after the last write";
        ASSERT_TRUE(out.CloseWritten(fd)) << row.szName;
        ASSERT_TRUE(out.Commit()) << row.szName;
        EXPECT_EQ(ModeOf(dir / row.szName), row.nFinal) << row.szName;
        EXPECT_EQ(ReadFileBytes(dir / row.szName), "new") << row.szName;
    }
}

// Every temporary name has a random part of its own: two outputs of one name at once differ.
TEST(OutputFile, TemporaryNamesDiffer)
{
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.push_back(MakeTemporaryName("out"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(MakeTemporaryName(std::string(255, 'n')).size(), 255u);
}

TEST(OutputFile, LinkIsReplacedNotWrittenThrough)
{
    CTempDir dir;
    WriteFileBytes(dir / "target", "target");
    symlink((dir / "target").c_str(), (dir / "out").c_str());
    COutputFile out;
    const int fd = out.Create(dir / "out");
    WriteString(fd, "new");
    close(fd);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(ReadFileBytes(dir / "target"), "target");
    struct stat st;
    ASSERT_EQ(lstat((dir / "out").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFileBytes(dir / "out"), "new");
}

TEST(OutputFile, DirectoryIsRefused)
{
    CTempDir dir;
    mkdir((dir / "out").c_str(), 0777);
    COutputFile out;
    EXPECT_EQ(out.Create(dir / "out"), -1);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out"});
}

// A device has no name to replace: it is written in place and stays a device.
TEST(OutputFile, DeviceIsWrittenInPlace)
{
    COutputFile out;
    const int fd = out.Create("/dev/null");
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(out.IsPending());
    WriteString(fd, "gone");
    close(fd);
    EXPECT_TRUE(out.Commit());
    struct stat st;
    ASSERT_EQ(lstat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(OutputFile, LongestNameStillGetsATemporaryName)
{
    CTempDir dir;
    const std::string strName(255, 'n');
    COutputFile out;
    const int fd = out.Create(dir / strName);
    ASSERT_GE(fd, 0) << errno;
    close(fd);
    EXPECT_TRUE(out.Commit());
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{strName});
}

// What a signal handler calls: every temporary file of the outputs under way goes, a set's
// header and chunks too; the files already in place stay.
TEST(OutputFile, RemoveTemporaryFilesLeavesOnlyWhatWasThere)
{
    CTempDir dir;
    WriteFileBytes(dir / "out", "old");
    COutputFile out;
    close(out.Create(dir / "out"));
    CAscSetOutput set;
    close(set.CreateHeader(dir / "P     .ASC"));
    close(set.CreateChunk());
    close(set.CreateChunk());
    EXPECT_EQ(ListDirectory(dir.Path()).size(), 5u);
    RemoveTemporaryFiles();
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out"});
    EXPECT_EQ(ReadFileBytes(dir / "out"), "old");
}

// Issue: write errors were ignored; a full disk left a truncated file under the final name.
TEST(OutputFile, FailedWriteLeavesTheOldFileAndSaysWhy)
{
    CTempDir dir;
    WriteFileBytes(dir / "out", "old");
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit.rlim_cur = 100000;
    limit.rlim_max = saved.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
    CBKFile writer(dir / "out");
    ASSERT_TRUE(writer.Open(true));
    for (int i = 0; i < 300000; ++i)
        writer.WriteByte('x');
    writer.Close();
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(writer.GetErrorReason(), "File too large");
    EXPECT_EQ(ReadFileBytes(dir / "out"), "old");
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out"});
}

// A writer never replaces a file that a reader of the process holds open, whether the output's
// name is the file's own, a hard link to it or a symbolic link to it; other names are written.
TEST(OutputFile, WriterRefusesANameThatLeadsToAFileBeingRead)
{
    CTempDir dir;
    WriteFileBytes(dir / "in", "text");
    WriteFileBytes(dir / "other", "old");
    ASSERT_EQ(link((dir / "in").c_str(), (dir / "hard").c_str()), 0);
    ASSERT_EQ(symlink("in", (dir / "soft").c_str()), 0);
    CBKFile reader(dir / "in");
    ASSERT_TRUE(reader.Open(false));
    for (const char* szName : {"in", "hard", "soft", "other", "new"})
    {
        const bool bRead = std::string(szName) != "other" && std::string(szName) != "new";
        CBKFile writer(dir / szName);
        EXPECT_EQ(writer.Open(true), !bRead) << szName;
        EXPECT_EQ(writer.GetErrorReason(), bRead ? "is being read" : "") << szName;
        writer.Close();
    }
    EXPECT_EQ(ReadFileBytes(dir / "in"), "text");
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"hard", "in", "new", "other", "soft"}));
    reader.Close();
    CBKFile writer(dir / "soft");   // the reader gone, the link's name is replaced
    EXPECT_TRUE(writer.Open(true));
}
