// tests/disk/WriteCsidosTest.cpp: writing into CSIDOS 3 volumes: free space only from the
// free-space records, blocks given back to them, type code 95, 8.3 names, directories, full
// disks and catalogs, unsound catalogs.
#include <gtest/gtest.h>

#include <functional>

#include "CatalogText.h"
#include "WriteHarness.h"
#include "support/DiskImages.h"

namespace {
const std::string g_strReadme = SampleText("readme.lst", 700);
const std::string g_strNew = SampleText("README.VXT", 700);
const std::string g_strLong = SampleText("LONG", 1500);

// DOCS (number 2), DOCS/readme.lst in blocks 10-11; the free-space record: blocks 12-19.
CCsidosImage Standard()
{
    CCsidosImage image(20);
    const uint8_t nDocs = image.AddDir("DOCS");
    image.AddFile("readme", "lst", g_strReadme, 01000, nDocs);
    return image;
}

const std::string g_strStandard = "DOCS\t0\t000000\tdir\nDOCS/readme.lst\t700\t001000\tfile\n";

struct CCsidosWriteCase
{
    const char* szName;
    std::function<std::string()> build;
    std::vector<CPutRequest> requests;
    std::string strOutcomes;
    std::string strCatalog;
    std::string strBlocks;
    std::pair<const char*, std::string> readBack;
};

const CCsidosWriteCase g_Cases[] =   // {name, image, requests, answers, catalog after, blocks, read back}
{
    {"NewFileTakesTheFreeRun", [] { return Standard().Bytes(); },
     {Put("README.VXT", g_strNew, 030000)}, "added",
     g_strStandard + "README.VXT\t700\t030000\tfile\n", "2 12-13", {"README.VXT", g_strNew}},
    {"NewFileInADirectory", [] { return Standard().Bytes(); },
     {Put("DOCS/B.VXT", "b")}, "added", g_strStandard + "DOCS/B.VXT\t1\t001000\tfile\n", "2 12",
     {"DOCS/B.VXT", "b"}},
    {"NestedPathIsCreated", [] { return Standard().Bytes(); },
     {Put("NEW/SUB/C.TXT", "c")}, "added",
     g_strStandard + "NEW\t0\t000000\tdir\nNEW/SUB\t0\t000000\tdir\nNEW/SUB/C.TXT\t1\t001000\tfile\n",
     "2 12", {"NEW/SUB/C.TXT", "c"}},
    // Block 11 goes back to the free-space record that starts right after it.
    {"ShorterReplacementGivesItsBlockBack", [] { return Standard().Bytes(); },
     {Put("DOCS/readme.lst", "short")}, "replaced",
     "DOCS\t0\t000000\tdir\nDOCS/readme.lst\t5\t001000\tfile\n", "2 10", {"DOCS/readme.lst", "short"}},
    {"LongerReplacementGrowsIntoTheFreeRun", [] { return Standard().Bytes(); },
     {Put("DOCS/readme.lst", g_strLong)}, "replaced",
     "DOCS\t0\t000000\tdir\nDOCS/readme.lst\t1500\t001000\tfile\n", "2 10-12",
     {"DOCS/readme.lst", g_strLong}},
    // Walled in by GAME.BIN: moved to the free run; blocks 10-11 get a free-space record.
    {"LongerReplacementMovesAndItsBlocksAreListedFree", [] {
         CCsidosImage image = Standard();
         image.AddFile("GAME", "BIN", "g");
         return image.Bytes(); },
     {Put("DOCS/readme.lst", g_strLong), Put("AFTER.TXT", std::string(2048, 'a')),
      Put("LAST.TXT", std::string(1024, 'l'))},
     "replaced; added; added",
     "DOCS\t0\t000000\tdir\nDOCS/readme.lst\t1500\t001000\tfile\nGAME.BIN\t1\t001000\tfile\n"
     "AFTER.TXT\t2048\t001000\tfile\nLAST.TXT\t1024\t001000\tfile\n", "2 10-11 13-19",
     {"LAST.TXT", std::string(1024, 'l')}},
    {"NoClobberLeavesTheFile", [] { return Standard().Bytes(); },
     {NoClobber(Put("DOCS/readme.lst", "x"))}, "kept", g_strStandard, "", {"", ""}},
    {"ClashAfterCuttingTo8Dot3IsRefused", [] { return Standard().Bytes(); },
     {Put("LONGNAME1.TXT", "1"), Put("LONGNAME2.TXT", "2")},
     "added; LONGNAME2.TXT becomes LONGNAME.TXT, the name LONGNAME1.TXT took in this run",
     g_strStandard + "LONGNAME.TXT\t1\t001000\tfile\n", "2 12", {"LONGNAME.TXT", "1"}},
    {"RussianNameInKoi8", [] { return Standard().Bytes(); },
     {Put("\xD0\xD2\xC9\xD7\xC5\xD4.TXT", "x")}, "added",
     g_strStandard + "\xD0\xD2\xC9\xD7\xC5\xD4.TXT\t1\t001000\tfile\n", "2 12",
     {"\xD0\xD2\xC9\xD7\xC5\xD4.TXT", "x"}},
    {"FullDiskIsRefused", [] { return Standard().Bytes(); },
     {Put("BIG.TXT", std::string(8 * 512 + 1, 'b'))},
     "no room for BIG.TXT (4,096 bytes free in one run, 4,097 needed)", g_strStandard, "", {"", ""}},
    // A deleted file's blocks are in no free-space record: not free.
    {"DeletedFilesBlocksAreNotFree", [] {
         CCsidosImage image = Standard();
         image.Delete(image.AddFile("OLD", "TXT", std::string(1024, 'o')));
         return image.Bytes(); },
     {Put("BIG.TXT", std::string(3500, 'b'))},
     "no room for BIG.TXT (3,072 bytes free in one run, 3,500 needed)", g_strStandard, "", {"", ""}},
    // One catalog block: 25 records, 24 files and the free-space record.
    {"FullCatalogIsRefused", [] {
         CCsidosImage image(20);
         image.SetCatalogBlocks(1);
         for (int i = 0; i < 24; ++i)
             image.AddFile("F" + std::to_string(i), "", "");
         return image.Bytes(); },
     {Put("ONE.TXT", "x")}, "no room in the catalog for ONE.TXT (all 25 records in use)", "", "",
     {"", ""}},
    {"OverlappingFilesAreRefused", [] {
         CCsidosImage image = Standard();
         image.AddRecord({1, 0, "OVER", "TXT", 95, 11, 01000, 100, ""});
         return image.Bytes(); },
     {Put("NEW.TXT", "n")}, "unsound catalog: OVER.TXT and readme.lst overlap", "", "", {"", ""}},
    // An image cut inside the record of CUT.TXT: grown with zeros the record would list a file
    // of that name; what the cut took is unknown, so nothing is written.
    {"CatalogCutByTheImageIsRefused", [] {
         CCsidosImage image = Standard();
         image.AddFile("CUT", "TXT", "c");
         image.SetImageSize(2 * 512 + 12 + 2 * 20 + 5);
         return image.Bytes(); },
     {Put("NEW.TXT", "n")}, "unsound catalog: the catalog runs past the end of the image", "", "",
     {"", ""}},
    // A directory numbered 0x90: file records name their directory by a status 0x01..0x7F.
    {"DirectoryNumberNoFileCanNameIsRefused", [] {
         CCsidosImage image = Standard();
         image.AddRecord({1, 0, "HIGH", std::string(3, '\0'), 0x90, 0, 0, 0, ""});
         return image.Bytes(); },
     {Put("HIGH/U.TXT", "u")}, "unsound catalog: HIGH has a directory number no file record can name",
     "", "", {"", ""}},
    // ORPHAN.TXT names directory 9, which no directory holds: listed in the root, and put there
    // for good when replaced.
    {"ReplacedOrphanGoesIntoTheRoot", [] {
         CCsidosImage image = Standard();
         image.AddFile("ORPHAN", "TXT", "o", 01000, 9);
         return image.Bytes(); },
     {Put("ORPHAN.TXT", "n")}, "replaced", g_strStandard + "ORPHAN.TXT\t1\t001000\tfile\n", "2 12",
     {"ORPHAN.TXT", "n"}},
    {"TooLargeForATextRecord", [] { return CCsidosImage(300).Bytes(); },
     {Put("BIG.TXT", std::string(65536, 'b'))},
     "BIG.TXT is larger than the 65,535 bytes a CSIDOS text record states", "", "", {"", ""}},
    // A hard-disk partition of 30 sectors whose volume size word states 200 blocks: the free run
    // past the partition's end is no free space (taking it wrote past the volume's bytes).
    {"FreeRunPastThePartitionIsNoRoom", [] {
         CCsidosImage image(200);
         image.AddFile("M", "TXT", g_strReadme);
         CHdiImage hdi;
         hdi.AddPartition(1, 30, image.Bytes());
         return hdi.Bytes(); },
     {Put("BIG.TXT", std::string(30000, 'b'))},
     "no room for BIG.TXT (9,216 bytes free in one run, 30,000 needed)", "", "", {"", ""}},
    // A file listed past the partition's end is not replaced in its blocks (they were written
    // past the volume's bytes): it moves to the free run, block 12.
    {"FilePastThePartitionMoves", [] {
         CCsidosImage image(200);
         image.AddFile("M", "TXT", g_strReadme);
         image.AddRecord({1, 0, "FAR", "TXT", 95, 60, 01000, 700, g_strReadme});
         CHdiImage hdi;
         hdi.AddPartition(1, 30, image.Bytes());
         return hdi.Bytes(); },
     {Put("FAR.TXT", "f")}, "replaced",
     "M.TXT\t700\t001000\tfile\nFAR.TXT\t1\t001000\tfile\n", "35 45", {"FAR.TXT", "f"}},
};

class CsidosWriteTest : public testing::TestWithParam<CCsidosWriteCase> {};

TEST_P(CsidosWriteTest, WritesAsExpected)
{
    const CCsidosWriteCase& row = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Csidos, CsidosWriteTest, testing::ValuesIn(g_Cases),
                         [](const auto& info) { return std::string(info.param.szName); });

// The new record: root (1), the name fields, type 95, start 12, load, length; the free-space
// record now starts at 14 with 6 blocks.
TEST(CsidosWrite, RecordsAsWritten)
{
    const CWriteRun run = RunWrites(Standard().Bytes(), {Put("README.VXT", g_strNew, 030000)});
    EXPECT_EQ(run.strAfter.substr(1024 + 12 + 3 * 20, 20),
              std::string("\x01\x00README  VXT\x5F\x0C\x00\x00\x30\xBC\x02", 20));
    EXPECT_EQ(run.strAfter.substr(1024 + 12 + 2 * 20 + 14, 6), std::string("\x0E\x00\x00\x00\x06\x00", 6));
}
} // namespace
