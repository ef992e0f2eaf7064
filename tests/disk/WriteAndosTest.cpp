// tests/disk/WriteAndosTest.cpp: writing into ANDOS volumes: clusters, both FATs, 8.3 names (a
// clash after cutting, Russian names, lower case, a first byte 0xE5), directories, full disks
// and catalogs, unsound chains; and mtools reading what was written, where it is installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "CatalogText.h"
#include "WriteHarness.h"
#include "support/DiskImages.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace {
const std::string g_strHello = SampleText("HELLO.TXT", 700);
const std::string g_strA = SampleText("A.VXT", 100);
const std::string g_strNew = SampleText("README.VXT", 3000);

// 64 sectors, clusters of 4 (2..14): HELLO.TXT in 2, DOCS in 3, DOCS/A.VXT in 4.
CAndosImage Standard()
{
    CAndosImage image(64, 4);
    image.AddFile("HELLO", "TXT", g_strHello, 01000);
    const int nDocs = image.AddDir("DOCS");
    image.AddFile("A", "VXT", g_strA, 030000, nDocs);
    return image;
}

// The reader lists the root's records first, then each directory's.
const std::string g_strRoot = "HELLO.TXT\t700\t001000\tfile\nDOCS\t0\t000000\tdir\n";
const std::string g_strDocs = "DOCS/A.VXT\t100\t030000\tfile\n";
const std::string g_strStandard = g_strRoot + g_strDocs;

struct CAndosWriteCase
{
    const char* szName;
    std::function<std::string()> build;
    std::vector<CPutRequest> requests;
    std::string strOutcomes;
    std::string strCatalog;
    std::string strBlocks;
    std::pair<const char*, std::string> readBack;
};

const CAndosWriteCase g_Cases[] =   // {name, image, requests, answers, catalog after, blocks, read back}
{
    // FAT 1 is sector 1, FAT 2 sector 3, the root sector 5; cluster 5 is sectors 24-27.
    {"NewFileTakesTheLowestFreeClusters", [] { return Standard().Bytes(); },
     {Put("README.VXT", g_strNew, 030000)}, "added",
     g_strRoot + "README.VXT\t3000\t030000\tfile\n" + g_strDocs, "1 3 5 24-29", {"README.VXT", g_strNew}},
    {"NewFileInADirectory", [] { return Standard().Bytes(); },
     {Put("DOCS/B.VXT", "b")}, "added", g_strStandard + "DOCS/B.VXT\t1\t001000\tfile\n",
     "1 3 16 24", {"DOCS/B.VXT", "b"}},
    {"NestedPathIsCreated", [] { return Standard().Bytes(); },
     {Put("NEW/SUB/C.TXT", "c")}, "added",
     g_strRoot + "NEW\t0\t000000\tdir\n" + g_strDocs
         + "NEW/SUB\t0\t000000\tdir\nNEW/SUB/C.TXT\t1\t001000\tfile\n",
     "1 3 5 24 28 32", {"NEW/SUB/C.TXT", "c"}},
    // The old cluster 2 is free again and taken first; the chain goes on in cluster 5.
    {"LongerReplacementKeepsItsRecordAndLoad", [] { return Standard().Bytes(); },
     {Put("HELLO.TXT", g_strNew, 0760)}, "replaced",
     "HELLO.TXT\t3000\t001000\tfile\nDOCS\t0\t000000\tdir\nDOCS/A.VXT\t100\t030000\tfile\n",
     "1 3 5 12-15 24-25", {"HELLO.TXT", g_strNew}},
    {"ShorterReplacement", [] { return Standard().Bytes(); },
     {ForceLoad(Put("HELLO.TXT", "hi", 0760))}, "replaced",
     "HELLO.TXT\t2\t000760\tfile\nDOCS\t0\t000000\tdir\nDOCS/A.VXT\t100\t030000\tfile\n",
     "5 12-13", {"HELLO.TXT", "hi"}},
    // MS-DOS finds names whatever their case: `hello.txt` is HELLO.TXT, and takes its case.
    {"ReplacementFindsTheNameInAnyCase", [] { return Standard().Bytes(); },
     {Put("hello.txt", "hi")}, "replaced",
     "hello.txt\t2\t001000\tfile\nDOCS\t0\t000000\tdir\nDOCS/A.VXT\t100\t030000\tfile\n",
     "5 12-13", {"hello.txt", "hi"}},
    {"NoClobberLeavesTheFile", [] { return Standard().Bytes(); },
     {NoClobber(Put("HELLO.TXT", "x"))}, "kept", g_strStandard, "", {"", ""}},
    {"LowerCaseIsKept", [] { return Standard().Bytes(); },
     {Put("notes.vxt", "n")}, "added", g_strRoot + "notes.vxt\t1\t001000\tfile\n" + g_strDocs,
     "1 3 5 24", {"notes.vxt", "n"}},
    {"NameIsCutTo8Dot3", [] { return Standard().Bytes(); },
     {Put("LONGFILENAME.VORTEX", "x")}, "added", g_strRoot + "LONGFILE.VOR\t1\t001000\tfile\n" + g_strDocs,
     "1 3 5 24", {"LONGFILE.VOR", "x"}},
    {"ClashAfterCuttingTo8Dot3IsRefused", [] { return Standard().Bytes(); },
     {Put("LONGNAME1.TXT", "1"), Put("LONGNAME2.TXT", "2")},
     "added; LONGNAME2.TXT becomes LONGNAME.TXT, the name LONGNAME1.TXT took in this run",
     g_strRoot + "LONGNAME.TXT\t1\t001000\tfile\n" + g_strDocs, "1 3 5 24", {"LONGNAME.TXT", "1"}},
    {"DotsInsideTheBaseBecomeUnderscores", [] { return Standard().Bytes(); },
     {Put("MY.NOTES.TXT", "x")}, "added", g_strRoot + "MY_NOTES.TXT\t1\t001000\tfile\n" + g_strDocs,
     "1 3 5 24", {"MY_NOTES.TXT", "x"}},
    {"RussianNameInKoi8", [] { return Standard().Bytes(); },
     {Put("\xF0\xF2\xE9\xF7\xE5\xF4.TXT", "x")}, "added",
     g_strRoot + "\xF0\xF2\xE9\xF7\xE5\xF4.TXT\t1\t001000\tfile\n" + g_strDocs, "1 3 5 24",
     {"\xF0\xF2\xE9\xF7\xE5\xF4.TXT", "x"}},
    // `Е` is 0xE5 in KOI-8, the mark of a deleted record: the record holds 0x05 for it.
    {"FirstByteE5IsStoredAs05", [] { return Standard().Bytes(); },
     {Put("\xE5\xE4.TXT", "x")}, "added", g_strRoot + "\xE5\xE4.TXT\t1\t001000\tfile\n" + g_strDocs,
     "1 3 5 24", {"\xE5\xE4.TXT", "x"}},
    {"FullDiskIsRefused", [] { return Standard().Bytes(); },
     {Put("BIG.TXT", std::string(10 * 2048 + 1, 'b'))},
     "no room for BIG.TXT (20,480 bytes free, 20,481 needed)", g_strStandard, "", {"", ""}},
    {"FullRootIsRefused", [] {
         CAndosImage image(64, 4);
         for (int i = 0; i < 112; ++i)
             image.AddRecord({"F" + std::to_string(i), "", 0, 01000, 0, 0, 0});
         return image.Bytes(); },
     {Put("ONE.TXT", "x")}, "no room in the catalog for ONE.TXT (all 112 records in use)", "", "",
     {"", ""}},
    // One-sector clusters: DOCS holds `.`, `..` and 14 records; the 15th file grows it.
    {"FullSubdirectoryGrowsByACluster", [] {
         CAndosImage image(40, 1);
         const int nDocs = image.AddDir("DOCS");
         for (int i = 0; i < 14; ++i)
             image.AddRecord({"F" + std::to_string(i), "", 0, 01000, 0, 0, 0}, nDocs);
         return image.Bytes(); },
     {Put("DOCS/LAST.TXT", "last")}, "added", "", "1 3 13-14", {"DOCS/LAST.TXT", "last"}},
    {"DeletedRecordIsReused", [] {
         CAndosImage image = Standard();
         image.Delete(image.AddFile("OLD", "TXT", "old"));
         image.AddFile("TAIL", "TXT", "t");
         return image.Bytes(); },
     {Put("NEW.TXT", "n")}, "added",
     g_strRoot + "NEW.TXT\t1\t001000\tfile\nTAIL.TXT\t1\t001000\tfile\n" + g_strDocs, "1 3 5 28",
     {"NEW.TXT", "n"}},
    {"SharedClusterIsRefused", [] {
         CAndosImage image = Standard();
         image.AddFileInClusters("OVER", "TXT", "o", 01000, {2});
         return image.Bytes(); },
     {Put("NEW.TXT", "n")}, "unsound catalog: OVER.TXT and HELLO.TXT overlap", "", "", {"", ""}},
    {"LoopingChainIsRefused", [] {
         CAndosImage image = Standard();
         image.AddFileInClusters("LOOP", "TXT", std::string(3000, 'l'), 01000, {5, 6});
         image.SetFat(6, 5);
         return image.Bytes(); },
     {Put("NEW.TXT", "n")}, "unsound catalog: the cluster chain of LOOP.TXT loops", "", "", {"", ""}},
    // The boot sector states 80 sectors of which the image holds 64: grown, then written.
    {"CutImageIsGrownAndWritten", [] {
         CAndosImage image(80, 4);
         image.AddFile("HELLO", "TXT", g_strHello);
         image.SetImageSize(64 * 512);
         return image.Bytes(); },
     {Put("LATE.TXT", std::string(13 * 2048, 'l'))}, "added", "", "1 3 5 16-67",
     {"LATE.TXT", std::string(13 * 2048, 'l')}},
    // Found by fuzzing: a directory whose record names no cluster (here 0xFFFF) has no records;
    // a file put in it gave it none to grow from. It gets its first cluster (5), with `.` and
    // `..`, and its record names it.
    {"DirectoryWithoutAClusterGetsItsFirst", [] {
         CAndosImage image = Standard();
         CAndosRecord dir;
         dir.strName = "EMPTY";
         dir.nAttributes = 0x10;
         dir.nFirstCluster = 0xFFFF;
         image.AddRecord(dir);
         return image.Bytes(); },
     {Put("EMPTY/NEW.TXT", "n")}, "added",
     g_strRoot + "EMPTY\t0\t000000\tdir\n" + g_strDocs + "EMPTY/NEW.TXT\t1\t001000\tfile\n",
     "1 3 5 24 28", {"EMPTY/NEW.TXT", "n"}},
    // Found by fuzzing: an image cut inside its root, in the record of CUT.TXT, which the reader
    // does not list; grown with zeros the record came whole and CUT.TXT appeared beside the new
    // file. What the cut took is unknown, so nothing is written.
    {"RootCutByTheImageIsRefused", [] {
         CAndosImage image = Standard();
         image.AddFile("CUT", "TXT", "c");
         image.SetImageSize(5 * 512 + 2 * 32 + 16);
         return image.Bytes(); },
     {Put("NEW.TXT", "n")}, "unsound catalog: the catalog runs past the end of the image", "", "",
     {"", ""}},
    // The same in a directory: cut inside the record of DOCS/A.VXT (cluster 3 is sectors 16-19).
    {"DirectoryCutByTheImageIsRefused", [] {
         CAndosImage image = Standard();
         image.SetImageSize(16 * 512 + 2 * 32 + 16);
         return image.Bytes(); },
     {Put("NEW.TXT", "n")}, "unsound catalog: the catalog runs past the end of the image", "", "",
     {"", ""}},
    // A total-sectors word of 6 ends the volume after the root's first sector, its 16 records
    // held; the end mark in the last of them is no free record: the record after it, which must
    // become the end, lies past the volume (writing it went past the volume's bytes).
    {"EndMarkBeforeTheVolumeEndsIsNoFreeRecord", [] {
         CAndosImage image(64, 4);
         for (int i = 0; i < 15; ++i)
             image.AddRecord({"F" + std::to_string(i), "TXT", 0, 01000, 0, 0, 0});
         image.SetImageSize(6 * 512);
         std::string strImage = image.Bytes();
         strImage[0x13] = 6;   // the total-sectors word
         strImage[0x14] = 0;
         return strImage; },
     {Put("NEW.TXT", "")}, "no room in the catalog for NEW.TXT (all 112 records in use)", "", "",
     {"", ""}},
};

class AndosWriteTest : public testing::TestWithParam<CAndosWriteCase> {};

TEST_P(AndosWriteTest, WritesAsExpected)
{
    const CAndosWriteCase& row = GetParam();
    const CWriteRun run = RunWrites(row.build(), row.requests);
    EXPECT_EQ(run.strOutcomes, row.strOutcomes);
    if (!row.strCatalog.empty())
    {
        EXPECT_EQ(CatalogAfter(run.strAfter), row.strCatalog);
    }
    EXPECT_EQ(ChangedBlocks(run.strBefore, run.strAfter), row.strBlocks);
    EXPECT_EQ(run.strVerify, "");
    if (*row.readBack.first)
    {
        EXPECT_EQ(ReadPath(ImageOf(run.strAfter), 0, row.readBack.first), row.readBack.second);
    }
}

INSTANTIATE_TEST_SUITE_P(Andos, AndosWriteTest, testing::ValuesIn(g_Cases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(AndosWrite, BothFatCopiesAreEqualAndTheDateIsTheRuns)
{
    const CWriteRun run = RunWrites(Standard().Bytes(), {Put("README.VXT", g_strNew)});
    EXPECT_EQ(run.strAfter.substr(512, 1024), run.strAfter.substr(3 * 512, 1024));
    // The third root record: 2024-05-17 is (44 << 9) | (5 << 5) | 17 = 0x58B1.
    EXPECT_EQ(run.strAfter.substr(5 * 512 + 2 * 32 + 0x18, 2), "\xB1\x58");
}

// A new directory's cluster begins with `.` (itself) and `..` (the root: cluster 0).
TEST(AndosWrite, NewDirectoryHoldsDotAndDotDot)
{
    const CWriteRun run = RunWrites(Standard().Bytes(), {Put("NEW/F.TXT", "f")});
    const size_t nCluster5 = 24 * 512;
    EXPECT_EQ(run.strAfter.substr(nCluster5, 12), std::string(".          \x10", 12));
    EXPECT_EQ(run.strAfter.substr(nCluster5 + 0x1A, 2), std::string("\x05\x00", 2));
    EXPECT_EQ(run.strAfter.substr(nCluster5 + 32, 12), std::string("..         \x10", 12));
    EXPECT_EQ(run.strAfter.substr(nCluster5 + 32 + 0x1A, 2), std::string("\x00\x00", 2));
}

bool HasMtools()
{
    return std::system("command -v mtype >/dev/null 2>&1 && command -v mdir >/dev/null 2>&1") == 0;
}

std::string Output(const std::string& strCommand)
{
    std::string strOut;
    FILE* pipe = popen(strCommand.c_str(), "r");
    if (!pipe)
        return "<popen failed>";
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        strOut.append(buffer, n);
    pclose(pipe);
    return strOut;
}

// An independent reader: mtools lists and reads an 800 KB ANDOS disk made and written here.
TEST(AndosWrite, MtoolsReadsWhatWasWritten)
{
    if (!HasMtools())
        GTEST_SKIP() << "mtools (mdir, mtype) not installed";
    std::vector<uint8_t> image;
    std::string strReason;
    ASSERT_TRUE(MakeImage(EFileSystem::Andos, 800, {}, image, strReason)) << strReason;
    const std::string strLong = SampleText("LONG.VXT", 9000);
    const CWriteRun run = RunWrites(Bytes(image), {Put("README.VXT", g_strNew),
                                                   Put("DOCS/LONG.VXT", strLong),
                                                   Put("HELLO.TXT", g_strHello)});
    ASSERT_EQ(run.strOutcomes, "added; added; added");
    CTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "disk.img", run.strAfter));
    const std::string strMtools = "MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 ";
    const std::string strImage = " -i '" + (dir / "disk.img") + "' ";
    const std::string strList = Output(strMtools + "mdir -b" + strImage + "::");
    EXPECT_NE(strList.find("::/README.VXT"), std::string::npos) << strList;
    EXPECT_NE(strList.find("::/DOCS/"), std::string::npos) << strList;
    const std::string strDocs = Output(strMtools + "mdir -b" + strImage + "::DOCS");
    EXPECT_NE(strDocs.find("::/DOCS/LONG.VXT"), std::string::npos) << strDocs;
    EXPECT_NE(strList.find("::/HELLO.TXT"), std::string::npos) << strList;
    EXPECT_EQ(Output(strMtools + "mtype" + strImage + "::README.VXT"), g_strNew);
    EXPECT_EQ(Output(strMtools + "mtype" + strImage + "::DOCS/LONG.VXT"), strLong);
    EXPECT_EQ(Output(strMtools + "mtype" + strImage + "::HELLO.TXT"), g_strHello);
}
} // namespace
