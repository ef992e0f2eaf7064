// tests/streams/AscSetOutputTest.cpp: a set's files written through one descriptor of its
// folder, under names of their own, and renamed by one run at a time. Issues: a folder swapped
// for a link while the chunks were written sent them into the link's target; chunk temporary
// names followed from the header's, so a planted link at each made the set fail; two runs
// renaming one set at once left it mixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "io/OutputFile.h"
#include "streams/AscNames.h"
#include "streams/AscSetOutput.h"
#include "support/TempDir.h"

namespace {
const char g_szBase[] = "P     .ASC";

void WriteString(int fd, const std::string& str)
{
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, str.data(), str.size()), static_cast<ssize_t>(str.size()));
    close(fd);
}

// A set of nChunks chunks under base (a path) whose chunk k holds strMark and k.
void WriteSet(CAscSetOutput& set, const std::string& strBase, int nChunks, const std::string& strMark)
{
    WriteString(set.CreateHeader(strBase), "header");
    for (int k = 0; k < nChunks; ++k)
        WriteString(set.CreateChunk(), strMark + std::to_string(k));
}
} // namespace

// The folder is swapped for a link after the first chunk: every file still goes where the
// first one went, the link's target gets nothing, and the stale chunks removed are those of
// the set's own folder.
TEST(AscSetOutput, SwappedFolderKeepsEveryFileWhereTheSetBegan)
{
    CTempDir dir;
    mkdir((dir / "sub").c_str(), 0755);
    mkdir((dir / "other").c_str(), 0755);
    for (int k = 0; k < 4; ++k)
        WriteFileBytes(dir / ("other/" + MakeAscChunkName(g_szBase, k)), "theirs");
    WriteFileBytes(dir / ("sub/" + MakeAscChunkName(g_szBase, 2)), "stale");
    CAscSetOutput set;
    WriteString(set.CreateHeader(dir / (std::string("sub/") + g_szBase)), "header");
    WriteString(set.CreateChunk(), "c0");
    ASSERT_EQ(rename((dir / "sub").c_str(), (dir / "moved").c_str()), 0);
    ASSERT_EQ(symlink("other", (dir / "sub").c_str()), 0);
    WriteString(set.CreateChunk(), "c1");
    std::string strReason;
    ASSERT_TRUE(set.Commit(strReason)) << strReason;
    EXPECT_EQ(ListDirectory(dir / "moved"),
              (std::vector<std::string>{MakeAscChunkName(g_szBase, 0), MakeAscChunkName(g_szBase, 1),
                                        MakeAscHeaderName(g_szBase)}));
    EXPECT_EQ(ReadFileBytes(dir / ("moved/" + MakeAscChunkName(g_szBase, 1))), "c1");
    EXPECT_EQ(ListDirectory(dir / "other").size(), 4u);
    for (const std::string& strName : ListDirectory(dir / "other"))
        EXPECT_EQ(ReadFileBytes(dir / ("other/" + strName)), "theirs") << strName;
}

// Each temporary file of a set has a random part of its own, is private while it is written,
// and the signal handler finds every one of them by name.
TEST(AscSetOutput, TemporaryNamesAreEachTheirOwnAndPrivate)
{
    CTempDir dir;
    CAscSetOutput set;
    WriteSet(set, dir / g_szBase, 3, "c");
    const std::vector<std::string> names = ListDirectory(dir.Path());
    ASSERT_EQ(names.size(), 4u);
    std::set<std::string> randoms;
    for (const std::string& strName : names)
    {
        const size_t nMark = strName.rfind(".sk-");
        ASSERT_NE(nMark, std::string::npos) << strName;
        EXPECT_EQ(strName.size(), nMark + 4 + TEMP_RANDOM) << strName;
        randoms.insert(strName.substr(nMark + 4));
        struct stat st;
        ASSERT_EQ(lstat((dir / strName).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << strName;
    }
    EXPECT_EQ(randoms.size(), 4u);
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& s)
                            { return s.rfind(std::string(".") + g_szBase + " #", 0) == 0; }), 3);
    RemoveTemporaryFiles();
    EXPECT_TRUE(ListDirectory(dir.Path()).empty());
}

// The modes of a set's files: each keeps the bits of the file it replaces when that belongs
// to the user running, never its set-ID bits; a file of another owner gives way to the
// mode of a plain create.
TEST(AscSetOutput, ModesFollowTheOldFilesOwners)
{
    const mode_t nOld = umask(022);
    CTempDir dir;
    WriteFileBytes(dir / MakeAscHeaderName(g_szBase), "old");
    chmod((dir / MakeAscHeaderName(g_szBase)).c_str(), 06640);
    WriteFileBytes(dir / MakeAscChunkName(g_szBase, 1), "old");
    chmod((dir / MakeAscChunkName(g_szBase, 1)).c_str(), 0777);
    const bool bRoot = geteuid() == 0;
    if (bRoot)
        chown((dir / MakeAscChunkName(g_szBase, 1)).c_str(), 65534, 65534);
    CAscSetOutput set;
    WriteSet(set, dir / g_szBase, 2, "c");
    std::string strReason;
    ASSERT_TRUE(set.Commit(strReason)) << strReason;
    umask(nOld);
    struct stat st;
    ASSERT_EQ(stat((dir / MakeAscHeaderName(g_szBase)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(stat((dir / MakeAscChunkName(g_szBase, 0)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(stat((dir / MakeAscChunkName(g_szBase, 1)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, bRoot ? 0644u : 0777u);
    EXPECT_EQ(st.st_uid, geteuid());
}

// A run that renames a set waits while another holds the folder's lock: nothing of its set
// takes a name until the lock is free, then the whole set does.
TEST(AscSetOutput, RenamesWaitForTheFoldersLock)
{
    CTempDir dir;
    const int fdLock = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fdLock, 0);
    ASSERT_EQ(flock(fdLock, LOCK_EX), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        CAscSetOutput set;
        WriteSet(set, dir / g_szBase, 3, "c");
        std::string strReason;
        _exit(set.Commit(strReason) ? 0 : 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::string> during = ListDirectory(dir.Path());
    EXPECT_EQ(during.size(), 4u);
    for (const std::string& strName : during)
        EXPECT_EQ(strName[0], '.') << strName;   // temporary names only
    flock(fdLock, LOCK_UN);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    close(fdLock);
    EXPECT_EQ(nStatus, 0);
    EXPECT_EQ(ListDirectory(dir.Path()),
              (std::vector<std::string>{MakeAscChunkName(g_szBase, 0), MakeAscChunkName(g_szBase, 1),
                                        MakeAscChunkName(g_szBase, 2), MakeAscHeaderName(g_szBase)}));
}
