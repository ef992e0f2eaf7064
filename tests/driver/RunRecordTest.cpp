// tests/driver/RunRecordTest.cpp: an input is the same file by whatever name an output gives
// it, whether the run asked for its inode itself or took it from the listing's lstat.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "driver/RunRecord.h"
#include "support/TempDir.h"

TEST(RunRecord, InputIsFoundByEveryNameOfItsFile)
{
    CTempDir dir;
    WriteFileBytes(dir / "in", "text");
    ASSERT_EQ(link((dir / "in").c_str(), (dir / "hard").c_str()), 0);
    ASSERT_EQ(symlink("in", (dir / "soft").c_str()), 0);
    struct stat st;
    ASSERT_EQ(lstat((dir / "in").c_str(), &st), 0);
    const std::pair<dev_t, ino_t> id(st.st_dev, st.st_ino);
    for (const bool bIdGiven : {false, true})
    {
        CRunRecord record;
        record.AddInput(dir / "in", false, bIdGiven ? &id : nullptr);
        for (const char* szName : {"in", "hard", "soft"})
            EXPECT_EQ(record.CheckOutput(dir / szName, false), "is an input of this run") << szName << bIdGiven;
        EXPECT_EQ(record.CheckOutput(dir / "new", false), "") << bIdGiven;
        EXPECT_EQ(record.CheckOutput(dir / "in", false, true), "") << bIdGiven;   // in place
    }
}
