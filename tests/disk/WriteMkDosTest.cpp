// tests/disk/WriteMkDosTest.cpp: writing into MK-DOS volumes (NORD and AO-DOS disks too): new
// files, directories, replacements, long names, holes, full disks and catalogs, inconsistent
// and unsound catalogs; each row checks the answers, the catalog after, the blocks that changed
// and the read-back check.
#include <gtest/gtest.h>

#include <functional>

#include "CatalogText.h"
#include "WriteHarness.h"
#include "support/DiskImages.h"

namespace {
const std::string g_strA = SampleText("A.VXT", 100);
const std::string g_strGame = SampleText("GAME.BIN", 600);
const std::string g_strNew = SampleText("README.VXT", 700);
const std::string g_strLong = SampleText("LONG", 1500);

// DOCS, DOCS/A.VXT (block 20), GAME.BIN (blocks 21-22); free from block 23 to 40.
CMkDosImage Standard()
{
    CMkDosImage image(40);
    const uint8_t nDocs = image.AddDir("DOCS");
    image.AddFile("A.VXT", g_strA, 030000, nDocs);
    image.AddFile("GAME.BIN", g_strGame, 01000);
    return image;
}

const std::string g_strStandard =
    "DOCS\t0\t000000\tdir\n"
    "DOCS/A.VXT\t100\t030000\tfile\n"
    "GAME.BIN\t600\t001000\tfile\n";

struct CMkDosWriteCase
{
    const char* szName;
    std::function<std::string()> build;
    std::vector<CPutRequest> requests;
    std::string strOutcomes;
    std::string strCatalog;
    std::string strBlocks;     // the blocks that changed
    std::pair<const char*, std::string> readBack;   // a file's path and the bytes it must read
};

const CMkDosWriteCase g_Cases[] =   // {name, image, requests, answers, catalog after, blocks, path}
{
    {"NewFileTakesTheTail", [] { return Standard().Bytes(); },
     {Put("README.VXT", g_strNew, 030000)}, "added",
     g_strStandard + "README.VXT\t700\t030000\tfile\n", "0 23-24", {"README.VXT", g_strNew}},
    {"NewFileInADirectory", [] { return Standard().Bytes(); },
     {Put("DOCS/B.VXT", g_strNew)}, "added",
     g_strStandard + "DOCS/B.VXT\t700\t001000\tfile\n", "0 23-24", {"DOCS/B.VXT", g_strNew}},
    {"NestedPathIsCreated", [] { return Standard().Bytes(); },
     {Put("NEW/SUB/C.TXT", "c")}, "added",
     g_strStandard + "NEW\t0\t000000\tdir\nNEW/SUB\t0\t000000\tdir\nNEW/SUB/C.TXT\t1\t001000\tfile\n",
     "0 23", {"NEW/SUB/C.TXT", "c"}},
    {"EmptyFile", [] { return Standard().Bytes(); },
     {Put("EMPTY", "")}, "added", g_strStandard + "EMPTY\t0\t001000\tfile\n", "0", {"EMPTY", ""}},
    // The blocks given back join the free tail right after them.
    {"ShorterReplacementGivesItsLastBlockBack", [] { return Standard().Bytes(); },
     {Put("GAME.BIN", "short")}, "replaced",
     "DOCS\t0\t000000\tdir\nDOCS/A.VXT\t100\t030000\tfile\nGAME.BIN\t5\t001000\tfile\n",
     "0 21", {"GAME.BIN", "short"}},
    // GAME.BIN ends at the tail: it grows in place.
    {"LongerReplacementGrowsIntoTheTail", [] { return Standard().Bytes(); },
     {Put("GAME.BIN", g_strLong)}, "replaced",
     "DOCS\t0\t000000\tdir\nDOCS/A.VXT\t100\t030000\tfile\nGAME.BIN\t1500\t001000\tfile\n",
     "0 21-23", {"GAME.BIN", g_strLong}},
    // A.VXT is walled in by GAME.BIN: it moves to the tail, keeps its record and load address,
    // and its old block becomes a deleted record.
    {"LongerReplacementMovesAndKeepsItsLoad", [] { return Standard().Bytes(); },
     {Put("DOCS/A.VXT", g_strLong)}, "replaced",
     "DOCS\t0\t000000\tdir\nDOCS/A.VXT\t1500\t030000\tfile\nGAME.BIN\t600\t001000\tfile\n",
     "0 23-25", {"DOCS/A.VXT", g_strLong}},
    {"ForcedLoadAddress", [] { return Standard().Bytes(); },
     {ForceLoad(Put("GAME.BIN", g_strGame, 0760))}, "replaced",
     "DOCS\t0\t000000\tdir\nDOCS/A.VXT\t100\t030000\tfile\nGAME.BIN\t600\t000760\tfile\n",
     "0", {"GAME.BIN", g_strGame}},
    {"NoClobberLeavesTheFile", [] { return Standard().Bytes(); },
     {NoClobber(Put("GAME.BIN", "x"))}, "kept", g_strStandard, "", {"", ""}},
    {"LongNameIsCutInItsBase", [] { return Standard().Bytes(); },
     {Put("A_VERY_LONG_NAME.VXT", "x")}, "added",
     g_strStandard + "A_VERY_LON.VXT\t1\t001000\tfile\n", "0 23", {"A_VERY_LON.VXT", "x"}},
    {"RussianNameInKoi8", [] { return Standard().Bytes(); },
     {Put("\xF0\xF2\xE9\xF7\xE5\xF4.VXT", "x")}, "added",
     g_strStandard + "\xF0\xF2\xE9\xF7\xE5\xF4.VXT\t1\t001000\tfile\n", "0 23",
     {"\xF0\xF2\xE9\xF7\xE5\xF4.VXT", "x"}},
    // Two names of one run that cut to one: the second is refused, the first stays.
    {"ClashAfterCuttingIsRefused", [] { return Standard().Bytes(); },
     {Put("LONG_NAME_ONE_A.VXT", "a"), Put("LONG_NAME_ONE_B.VXT", "b")},
     "added; LONG_NAME_ONE_B.VXT becomes LONG_NAME_.VXT, the name LONG_NAME_ONE_A.VXT took in this run",
     g_strStandard + "LONG_NAME_.VXT\t1\t001000\tfile\n", "0 23", {"LONG_NAME_.VXT", "a"}},
    {"SameNameTwiceInARunIsReplaced", [] { return Standard().Bytes(); },
     {Put("T.VXT", "first"), Put("T.VXT", "second")}, "added; replaced",
     g_strStandard + "T.VXT\t6\t001000\tfile\n", "0 23", {"T.VXT", "second"}},
    {"FullDiskIsRefused", [] { return Standard().Bytes(); },
     {Put("BIG.VXT", std::string(17 * 512 + 1, 'b'))},
     "no room for BIG.VXT (8,704 bytes free in one run, 8,705 needed)", g_strStandard, "", {"", ""}},
    {"ExactlyTheTailFits", [] { return Standard().Bytes(); },
     {Put("BIG.VXT", std::string(17 * 512, 'b'))}, "added",
     g_strStandard + "BIG.VXT\t8704\t001000\tfile\n", "0 23-39", {"BIG.VXT", std::string(17 * 512, 'b')}},
    // Data from block 2: 29 records fit between 0o500 and 1024; 28 files and the free record.
    {"FullCatalogIsRefused", [] {
         CMkDosImage image(80);
         image.SetFirstDataBlock(2);
         for (int i = 0; i < 28; ++i)
             image.AddFile("F" + std::to_string(i), "f");
         return image.Bytes(); },
     {Put("ONE.MORE", "x")}, "no room in the catalog for ONE.MORE (all 29 records in use)",
     "", "", {"", ""}},
    // A deleted record's two blocks: the new file takes the first; the rest stays a hole.
    {"HoleOfADeletedRecordIsTakenFirst", [] {
         CMkDosImage image = Standard();
         image.Delete(image.AddFile("OLD", std::string(1024, 'o')));
         image.AddFile("TAIL", "t");
         return image.Bytes(); },
     {Put("NEW", "n")}, "added", g_strStandard + "NEW\t1\t001000\tfile\nTAIL\t1\t001000\tfile\n",
     "0 23", {"NEW", "n"}},
    {"HoleTooSmallLeavesItForTheTail", [] {
         CMkDosImage image = Standard();
         image.Delete(image.AddFile("OLD", "o"));
         image.AddFile("TAIL", "t");
         return image.Bytes(); },
     {Put("NEW", g_strNew)}, "added", g_strStandard + "TAIL\t1\t001000\tfile\nNEW\t700\t001000\tfile\n",
     "0 25-26", {"NEW", g_strNew}},
    // NORD counts deleted records and its free record starts at the disk's end: only holes.
    {"NordDiskWritesIntoItsHole", [] {
         CMkDosImage image = Standard();
         image.SetWriter(CMkDosImage::NORD);
         image.Delete(image.AddFile("DEL", std::string(1024, 'd')));
         image.SetCountWord(5);
         image.FreeRecord() = {0xFF, 0, "TTT", 40, 0xFFFF, 0, 0, ""};
         return image.Bytes(); },
     {Put("N1", "1"), Put("N2", std::string(600, '2')), Put("N3", "3")},
     "added; no room for N2 (512 bytes free in one run, 600 needed); added",
     g_strStandard + "N1\t1\t001000\tfile\nN3\t1\t001000\tfile\n", "0 23-24", {"N3", "3"}},
    // The system area whose length word passes its blocks, and an image cut after its last
    // used block: written anyway, the cut image first grown to the 40 blocks it states.
    {"InconsistentCutImageIsWrittenAnyway", [] {
         CMkDosImage image(40);
         const size_t nSystem = image.AddFile("SYSTEM", std::string(1024, 's'));
         image.Record(nSystem).nLength = 0177777;
         image.Record(nSystem).nLoad = 0177777;
         image.AddFile("X", "x");
         image.SetImageSize(23 * 512);
         return image.Bytes(); },
     {Put("NEW", "n")}, "added",
     "SYSTEM\t1024\t177777\tfile\tclaims more bytes than its blocks hold\n"
     "X\t1\t001000\tfile\nNEW\t1\t001000\tfile\n", "0 23", {"NEW", "n"}},
    // Found by fuzzing: a directory (or empty file) made when the tail is used up took the
    // disk's size as its start, and the reader ended the catalog at it.
    {"DirectoryOnAFullDiskKeepsTheCatalogReadable", [] {
         CMkDosImage image = Standard();
         image.AddFile("FILL", std::string(17 * 512, 'f'));
         return image.Bytes(); },
     {Put("NEW/E", ""), Put("Z", "")}, "added; added",
     g_strStandard + "FILL\t8704\t001000\tfile\nNEW\t0\t000000\tdir\nNEW/E\t0\t001000\tfile\n"
     "Z\t0\t001000\tfile\n", "0", {"NEW/E", ""}},
    // Found by fuzzing: a file the cut image holds in part reads longer once the image grows;
    // the check compares the part the old image held.
    {"FilePartlyPastTheCutIsLeftAlone", [] {
         CMkDosImage image = Standard();
         image.AddFile("PART", std::string(1024, 'p'));
         image.SetImageSize(23 * 512 + 100);
         return image.Bytes(); },
     {Put("NEW", "n")}, "added",
     g_strStandard + "PART\t1024\t001000\tfile\nNEW\t1\t001000\tfile\n", "0 25", {"NEW", "n"}},
    // An image cut inside the record of CUT: grown with zeros the record would list a file of
    // that name; what the cut took is unknown, so nothing is written.
    {"CatalogCutByTheImageIsRefused", [] {
         CMkDosImage image = Standard();
         image.AddFile("CUT", "c");
         image.SetImageSize(0500 + 3 * 24 + 10);
         return image.Bytes(); },
     {Put("NEW", "n")}, "unsound catalog: the catalog runs past the end of the image", "", "",
     {"", ""}},
    // Found by fuzzing: a first data block past the disk's end gave an empty file that start,
    // and the reader ended the catalog at it (the NORD rule).
    {"FirstDataBlockPastTheDiskIsRefused", [] {
         CMkDosImage image(40);
         image.SetFirstDataBlock(50);
         return image.Bytes(); },
     {Put("E", "")}, "unsound catalog: the catalog runs past the size it states", "", "", {"", ""}},
    // A catalog area that fills the disk leaves no data block: an empty file and a directory
    // name the last block, below the disk's end.
    {"CatalogFillingTheDiskTakesNoStartAtItsEnd", [] {
         CMkDosImage image(40);
         image.SetFirstDataBlock(40);
         return image.Bytes(); },
     {Put("E", ""), Put("D/F", "")}, "added; added",
     "E\t0\t001000\tfile\nD\t0\t000000\tdir\nD/F\t0\t001000\tfile\n", "0", {"D/F", ""}},
    // Found by fuzzing: a directory numbered 0, the root's number; a file put in it landed in
    // the root. A file put into a directory the reader would not find it in is refused.
    {"DirectoryOfTheRootsNumberIsRefused", [] {
         CMkDosImage image = Standard();
         image.AddRecord({0, 0, "\x7FZERO", 23, 0, 0, 0, ""});
         return image.Bytes(); },
     {Put("ZERO/U", "u")}, "unsound catalog: ZERO has the directory number of the root", "", "",
     {"", ""}},
    {"DirectoriesSharingANumberAreRefused", [] {
         CMkDosImage image = Standard();
         image.AddRecord({1, 0, "\x7FTWIN", 23, 0, 0, 0, ""});   // DOCS is number 1
         return image.Bytes(); },
     {Put("DOCS/U", "u"), Put("TWIN/U", "u")},
     "added; unsound catalog: TWIN and DOCS share a directory number", "", "0 23", {"DOCS/U", "u"}},
    // Found by fuzzing: ORPHAN names directory 9, which no directory holds: the reader lists it
    // in the root with a warning, and its replacement read back with that warning. It is put
    // into the root for good.
    {"ReplacedOrphanGoesIntoTheRoot", [] {
         CMkDosImage image = Standard();
         image.AddFile("ORPHAN", "o", 01000, 9);
         return image.Bytes(); },
     {Put("ORPHAN", "n")}, "replaced", g_strStandard + "ORPHAN\t1\t001000\tfile\n", "0 23",
     {"ORPHAN", "n"}},
    // Found by fuzzing: a count word of 0o177777 went to 0 with the new file, and the reader
    // ended the catalog at its first record. It stays 0o177777.
    {"CountWordAtItsTopDoesNotWrap", [] {
         CMkDosImage image = Standard();
         image.SetCountWord(0xFFFF);
         return image.Bytes(); },
     {Put("NEW", "n")}, "added", g_strStandard + "NEW\t1\t001000\tfile\n", "0 23", {"NEW", "n"}},
    {"OverlappingFilesAreRefused", [] {
         CMkDosImage image = Standard();
         image.AddRecord({0, 0, "OVER", 21, 1, 01000, 10, ""});
         return image.Bytes(); },
     {Put("NEW", "n")}, "unsound catalog: OVER and GAME.BIN overlap", "", "", {"", ""}},
    {"FilePastTheStatedSizeIsRefused", [] {
         CMkDosImage image = Standard();
         image.AddRecord({0, 0, "PAST", 39, 3, 01000, 1500, ""});
         return image.Bytes(); },
     {Put("NEW", "n")}, "unsound catalog: PAST lies past the size the catalog states", "", "", {"", ""}},
    {"NameOfADirectoryIsRefused", [] { return Standard().Bytes(); },
     {Put("DOCS", "x")}, "DOCS is a directory", g_strStandard, "", {"", ""}},
    {"FileInThePathIsRefused", [] { return Standard().Bytes(); },
     {Put("GAME.BIN/X", "x")}, "GAME.BIN is a file, not a directory", g_strStandard, "", {"", ""}},
    {"ControlByteInTheNameIsRefused", [] { return Standard().Bytes(); },
     {Put("A\tB", "x")}, "A\tB: byte 0x09 cannot stand in a BK name", g_strStandard, "", {"", ""}},
    // A hard-disk partition of 50 sectors (from image block 33) whose disk size word states 200
    // blocks: the tail past the partition's end is no free space (taking it wrote past the
    // volume's bytes).
    {"TailPastThePartitionIsNoRoom", [] {
         CMkDosImage image(200);
         image.AddFile("M.TXT", g_strGame);
         CHdiImage hdi;
         hdi.AddPartition(1, 50, image.Bytes());
         return hdi.Bytes(); },
     {Put("BIG.TXT", std::string(30000, 'b'))},
     "no room for BIG.TXT (14,336 bytes free in one run, 30,000 needed)", "", "", {"", ""}},
    // A file listed past the partition's end is not replaced in its blocks (they were written
    // past the volume's bytes): it moves to the tail, block 22.
    {"FilePastThePartitionMoves", [] {
         CMkDosImage image(200);
         image.AddFile("M.TXT", g_strGame);
         image.AddRecord({0, 0, "FAR.TXT", 60, 2, 01000, 600, g_strGame});
         CHdiImage hdi;
         hdi.AddPartition(1, 50, image.Bytes());
         return hdi.Bytes(); },
     {Put("FAR.TXT", "f")}, "replaced",
     "M.TXT\t600\t001000\tfile\nFAR.TXT\t1\t001000\tfile\n", "33 55", {"FAR.TXT", "f"}},
};

class MkDosWriteTest : public testing::TestWithParam<CMkDosWriteCase> {};

TEST_P(MkDosWriteTest, WritesAsExpected)
{
    const CMkDosWriteCase& row = GetParam();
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

INSTANTIATE_TEST_SUITE_P(MkDos, MkDosWriteTest, testing::ValuesIn(g_Cases),
                         [](const auto& info) { return std::string(info.param.szName); });

// The words the disk keeps: 0o030 counts the live records, 0o032 follows the blocks taken.
TEST(MkDosWrite, CountAndBlocksWordsFollowTheWrite)
{
    std::string strImage = Standard().Bytes();
    PutWord(strImage, 032, 3);
    const CWriteRun run = RunWrites(strImage, {Put("README.VXT", g_strNew)});
    EXPECT_EQ(uint8_t(run.strAfter[030]), 4);
    EXPECT_EQ(uint8_t(run.strAfter[032]), 5);
}

TEST(MkDosWrite, NordCountsTheDeletedRecordItAdds)
{
    CMkDosImage image = Standard();
    image.SetWriter(CMkDosImage::NORD);
    image.Delete(image.AddFile("DEL", "d"));
    image.SetCountWord(4);   // all four records before the free one
    image.AddFile("TAIL", "t");
    image.SetCountWord(5);
    // A.VXT moves to the tail; its old block becomes a deleted record, which NORD counts.
    const CWriteRun run = RunWrites(image.Bytes(), {Put("DOCS/A.VXT", g_strLong)});
    EXPECT_EQ(run.strOutcomes, "replaced");
    EXPECT_EQ(uint8_t(run.strAfter[030]), 6);
    EXPECT_EQ(run.strVerify, "");
}

TEST(MkDosWrite, CutImageGrowsToTheSizeItStates)
{
    CMkDosImage image(40);
    image.AddFile("X", "x");
    image.SetImageSize(21 * 512);
    CImageWriter writer(Vector(image.Bytes()));
    EXPECT_EQ(writer.Put(Put("NEW", "n")).outcome, EPutOutcome::Added);
    EXPECT_EQ(writer.Bytes().size(), 40u * 512);
    // Refused: the image keeps its size.
    CImageWriter refused(Vector(image.Bytes()));
    EXPECT_EQ(refused.Put(Put("BIG", std::string(40 * 512, 'b'))).refusal, EPutRefusal::NoRoom);
    EXPECT_EQ(refused.Bytes().size(), 21u * 512);
}

// A new directory follows the style the disk holds: AO-DOS writes no 0x7F mark.
TEST(MkDosWrite, NewDirectoryFollowsTheDiskStyle)
{
    CMkDosImage aodos(40);
    aodos.AddAoDosDir("OLD");
    const CWriteRun ao = RunWrites(aodos.Bytes(), {Put("NEWDIR/F", "f")});
    EXPECT_EQ(CatalogAfter(ao.strAfter), "OLD\t0\t000000\tdir\nNEWDIR\t0\t000000\tdir\nNEWDIR/F\t1\t001000\tfile\n");
    EXPECT_EQ(ao.strAfter.substr(0500 + 24, 8), std::string("\x02\x00NEWDIR", 8));

    const CWriteRun mk = RunWrites(Standard().Bytes(), {Put("NEWDIR/F", "f")});
    EXPECT_EQ(mk.strAfter.substr(0500 + 3 * 24, 9), std::string("\x02\x00\x7FNEWDIR", 9));

    CMkDosImage blank(40);
    blank.SetWriter(CMkDosImage::AODOS);
    const CWriteRun fresh = RunWrites(blank.Bytes(), {Put("D/F", "f")});
    EXPECT_EQ(fresh.strAfter.substr(0500, 3), std::string("\x01\x00" "D", 3));
}

TEST(MkDosWrite, LegalNames)
{
    const struct { const char* szIn; const char* szOut; } rows[] = {
        {"EXACTLY14CHARS", "EXACTLY14CHARS"},
        {"FIFTEEN_CHARSXX", "FIFTEEN_CHARSX"},          // no dot: cut at 14
        {"LONG_BASE_NAME.VXT", "LONG_BASE_.VXT"},
        {"X.AVERYLONGEXTENSION", "X.AVERYLONGEXT"},     // an extension too long to keep: cut
        {"TRAILING   ", "TRAILING"},
        {" LEADING", " LEADING"},
    };
    for (const auto& row : rows)
    {
        std::string strLegal, strReason;
        EXPECT_TRUE(LegalName(EFileSystem::MkDos, row.szIn, strLegal, strReason)) << row.szIn;
        EXPECT_EQ(strLegal, row.szOut);
    }
    std::string strLegal, strReason;
    EXPECT_FALSE(LegalName(EFileSystem::MkDos, "   ", strLegal, strReason));
    EXPECT_EQ(strReason, "an empty name");
    EXPECT_FALSE(LegalName(EFileSystem::MkDos, "A\x85", strLegal, strReason));
    EXPECT_EQ(strReason, "byte 0x85 cannot stand in a BK name");
}
} // namespace
