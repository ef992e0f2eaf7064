// tests/io/OutputFolderTest.cpp: an output's folder opened once. Issue: the files of an output
// were created and renamed by path, so a folder swapped for a link in the middle sent the rest
// of them elsewhere; and a link someone else planted as the folder was followed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/OutputFile.h"
#include "io/OutputFolder.h"
#include "support/TempDir.h"

namespace {
void WriteString(int fd, const std::string& str)
{
    ASSERT_EQ(write(fd, str.data(), str.size()), static_cast<ssize_t>(str.size()));
}

// The test folder's sub is renamed to moved, and sub becomes a link to other.
void SwapFolder(const CTempDir& dir)
{
    ASSERT_EQ(rename((dir / "sub").c_str(), (dir / "moved").c_str()), 0);
    ASSERT_EQ(symlink("other", (dir / "sub").c_str()), 0);
}
} // namespace

TEST(OutputFolder, SplitPath)
{
    struct CRow { const char* szPath; const char* szFolder; const char* szLast; };
    const CRow rows[] = {
        {"a.txt", ".", "a.txt"},       {"d/a.txt", "d", "a.txt"},   {"/a.txt", "/", "a.txt"},
        {"d//a.txt", "d", "a.txt"},    {"d/e/", "d/e", ""},        {"//a", "/", "a"},
    };
    for (const CRow& row : rows)
    {
        CFileName strFolder, strLast;
        SplitPath(row.szPath, strFolder, strLast);
        EXPECT_EQ(strFolder, row.szFolder) << row.szPath;
        EXPECT_EQ(strLast, row.szLast) << row.szPath;
    }
}

// The folder swapped after the temporary file was made: the output still lands in the folder
// that the name led to at first, and nothing goes into the link's target.
TEST(OutputFolder, SwappedFolderKeepsTheOutputWhereItBegan)
{
    CTempDir dir;
    mkdir((dir / "sub").c_str(), 0755);
    mkdir((dir / "other").c_str(), 0755);
    COutputFile out;
    const int fd = out.Create(dir / "sub/out.txt");
    ASSERT_GE(fd, 0);
    SwapFolder(dir);
    WriteString(fd, "new");
    close(fd);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(ReadFileBytes(dir / "moved/out.txt"), "new");
    EXPECT_TRUE(ListDirectory(dir / "other").empty());
}

// A folder named through a link: followed when the link is the user's own (a user's symlinked
// folder works); one of another user, in a folder that is not theirs, is refused.
TEST(OutputFolder, FinalLinkIsFollowedOnlyWhenItsOwnerIsTrusted)
{
    CTempDir dir;
    mkdir((dir / "real").c_str(), 0755);
    ASSERT_EQ(symlink("real", (dir / "mine").c_str()), 0);
    int fd = OpenOutputFolder(dir / "mine");
    ASSERT_GE(fd, 0) << errno;
    struct stat viaLink, real;
    fstat(fd, &viaLink);
    stat((dir / "real").c_str(), &real);
    EXPECT_EQ(viaLink.st_ino, real.st_ino);
    close(fd);
    fd = OpenOutputFolder(dir / "mine/");   // a final '/' follows it no further than the rule
    EXPECT_GE(fd, 0);
    close(fd);
    if (geteuid() != 0)
        GTEST_SKIP() << "a link of another owner needs root to make";
    ASSERT_EQ(symlink("real", (dir / "planted").c_str()), 0);
    ASSERT_EQ(lchown((dir / "planted").c_str(), 65534, 65534), 0);
    for (const char* szName : {"planted", "planted/", "planted//"})
    {
        errno = 0;
        EXPECT_EQ(OpenOutputFolder(dir / szName), -1) << szName;
        EXPECT_EQ(errno, EACCES) << szName;
    }
    COutputFile out;
    EXPECT_EQ(out.Create(dir / "planted/out.txt"), -1);
    EXPECT_EQ(errno, EACCES);
    EXPECT_TRUE(ListDirectory(dir / "real").empty());
    // The same link in a folder of its owner's is theirs to keep: followed.
    mkdir((dir / "theirs").c_str(), 0755);
    ASSERT_EQ(symlink("../real", (dir / "theirs/link").c_str()), 0);
    ASSERT_EQ(lchown((dir / "theirs/link").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown((dir / "theirs").c_str(), 65534, 65534), 0);
    fd = OpenOutputFolder(dir / "theirs/link");
    EXPECT_GE(fd, 0) << errno;
    close(fd);
}

// The path limit binds the folder's name, not the temporary file's: an output whose whole
// path is a few bytes short of PATH_MAX is written.
TEST(OutputFolder, PathNearTheLimitStillGetsATemporaryFile)
{
    CTempDir dir;
    std::string strPath = dir.Path();
    const std::string strStep(200, 'd');
    while (strPath.size() + 1 + strStep.size() + 1 + 30 < PATH_MAX - 1)
    {
        strPath += "/" + strStep;
        ASSERT_EQ(mkdir(strPath.c_str(), 0755), 0) << strPath.size();
    }
    const std::string strFinal = strPath + "/" + std::string(PATH_MAX - 2 - strPath.size() - 1, 'n');
    ASSERT_EQ(strFinal.size(), static_cast<size_t>(PATH_MAX - 2));
    COutputFile out;
    const int fd = out.Create(strFinal);
    ASSERT_GE(fd, 0) << errno;
    WriteString(fd, "new");
    close(fd);
    ASSERT_TRUE(out.Commit()) << errno;
    EXPECT_EQ(ReadFileBytes(strFinal), "new");
    EXPECT_EQ(ListDirectory(strPath).size(), 1u);
}

// A folder is opened once for the run: a second output into it, after the folder's name has
// been swapped for a link, still lands in the directory opened first, never in the link's
// target; and a folder that could not be opened is asked for again at the next output.
TEST(OutputFolder, RunKeepsTheFolderOpenedFirst)
{
    CTempDir dir;
    mkdir((dir / "sub").c_str(), 0755);
    mkdir((dir / "other").c_str(), 0755);
    for (const char* szName : {"one.txt", "two.txt"})
    {
        COutputFile out;
        const int fd = out.Create(dir / ("sub/" + std::string(szName)));
        ASSERT_GE(fd, 0) << szName;
        WriteString(fd, szName);
        close(fd);
        ASSERT_TRUE(out.Commit()) << szName;
        if (std::string(szName) == "one.txt")
            SwapFolder(dir);
    }
    EXPECT_EQ(ReadFileBytes(dir / "moved/one.txt"), "one.txt");
    EXPECT_EQ(ReadFileBytes(dir / "moved/two.txt"), "two.txt");
    EXPECT_TRUE(ListDirectory(dir / "other").empty());

    COutputFile missing;
    EXPECT_EQ(missing.Create(dir / "later/out.txt"), -1);
    EXPECT_EQ(errno, ENOENT);
    mkdir((dir / "later").c_str(), 0755);
    const int fd = missing.Create(dir / "later/out.txt");
    ASSERT_GE(fd, 0) << errno;
    close(fd);
    ASSERT_TRUE(missing.Commit());
    EXPECT_EQ(ListDirectory(dir / "later"), std::vector<std::string>{"out.txt"});
}
