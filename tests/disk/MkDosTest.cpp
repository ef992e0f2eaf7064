// tests/disk/MkDosTest.cpp: MK-DOS catalogs (NORD and AO-DOS variants): what is listed, where
// the catalog ends, sizes from 16-bit length words, directories, warnings, file bytes.
#include <gtest/gtest.h>

#include <functional>

#include "CatalogText.h"
#include "disk/MkDos.h"
#include "support/DiskImages.h"

namespace {
// At 512 bytes a block, 100 bytes take one block and 600 take two. The block numbers in the tests
// below rest on these sizes.
const std::string g_strA = SampleText("A.VXT", 100);
const std::string g_strGame = SampleText("GAME.BIN", 600);

// A small disk as real ones are laid out: DOCS, DOCS/A.VXT (block 20), GAME.BIN (blocks 21-22).
CMkDosImage Standard()
{
    // After these three records the next free block is 23, with 17 of the 40 left. Cases that add
    // a file or write a free-space record by hand depend on that.
    CMkDosImage image(40);
    const uint8_t nDocs = image.AddDir("DOCS");
    image.AddFile("A.VXT", g_strA, 030000, nDocs);
    image.AddFile("GAME.BIN", g_strGame, 01000);
    return image;
}

// Lines follow the order of the records on the disk, not the alphabet. A warning, if there is one,
// comes after another tab at the end of the line.
const char* const g_szStandard =
    "DOCS\t0\t000000\tdir\n"
    "DOCS/A.VXT\t100\t030000\tfile\n"
    "GAME.BIN\t600\t001000\tfile\n";

// The marker text keeps an unrecognised image apart from an empty catalog. EmptyDisk expects an
// empty string, and would pass wrongly if a missing volume gave one too.
std::string CatalogOf(const std::string& strBytes)
{
    const CDiskImage image = ImageOf(strBytes);
    if (image.Volumes().size() != 1 || image.Volumes()[0].fs != EFileSystem::MkDos)
        return "<not one MK-DOS volume>";
    return CatalogText(image.Volumes()[0]);
}

TEST(MkDos, StandardImageListsDirectoryAndFiles)
{
    const CDiskImage image = ImageOf(Standard().Bytes());
    ASSERT_EQ(VolumesText(image), "MK-DOS");
    EXPECT_EQ(image.Volumes()[0].strWriter, "MK-DOS");
    EXPECT_EQ(CatalogText(image.Volumes()[0]), g_szStandard);
    EXPECT_EQ(ReadPath(image, 0, "DOCS/A.VXT"), g_strA);
    EXPECT_EQ(ReadPath(image, 0, "GAME.BIN"), g_strGame);
    EXPECT_EQ(ReadPath(image, 0, "DOCS"), "");   // a directory has no bytes
}

// strCatalog is a std::string because some cases append a line to g_szStandard, and a pointer into
// that temporary text would dangle.
struct CMkDosCase { const char* szName; std::function<std::string()> build; std::string strCatalog; };

const CMkDosCase g_MkDosCases[] =   // {name, image, catalog}
{
    {"DeletedEntryIsSkippedAndNotCounted", [] {
         // The count is 4: three from Standard, and NEW.TXT. If the deleted record were counted
         // while reading, the count would be reached at OLD.TXT and NEW.TXT would be lost.
         CMkDosImage image = Standard();
         image.Delete(image.AddFile("OLD.TXT", "x"));
         image.AddFile("NEW.TXT", "y");
         return image.Bytes(); },
     std::string(g_szStandard) + "NEW.TXT\t1\t001000\tfile\n"},
    {"DeletedDirectoryIsNotListed", [] {
         // AddDir returns the directory's number, not its record, so the record to delete comes
         // from LastRecord.
         CMkDosImage image = Standard();
         image.AddDir("GONE");
         image.Delete(image.LastRecord());
         image.AddFile("TAIL", "t");
         return image.Bytes(); },
     std::string(g_szStandard) + "TAIL\t1\t001000\tfile\n"},
    // Rule 1 counts live entries only: a deleted record after the last live one is where the
    // count is reached, so it is the free-space record (real disks write it so: `TTT`, 0o377).
    {"DeletedRecordAfterTheLastIsTheFreeRecord", [] {
         // STALE has status 0 and an ordinary name, so it would show up in the list if reading
         // went on past TTT.
         CMkDosImage image = Standard();
         image.Delete(image.AddFile("TTT", "t"));
         image.AddStale({0, 0, "STALE", 30, 1, 01000, 10, ""});
         return image.Bytes(); },
     g_szStandard},
    {"BadBlocksAreNotListed", [] {
         CMkDosImage image = Standard();
         image.AddBad("BOOTOT11M", 4);
         image.AddFile("AFTER", "z");
         return image.Bytes(); },
     std::string(g_szStandard) + "AFTER\t1\t001000\tfile\n"},
    {"StaleRecordsAfterTheFreeRecordAreNotListed", [] {
         CMkDosImage image = Standard();
         image.AddStale({0, 0, "STALE", 30, 1, 01000, 10, ""});
         return image.Bytes(); },
     g_szStandard},
    // The count ends the catalog at a free-space record that keeps an old name (status 1).
    {"CountEndsCatalogAtRecordWithOldName", [] {
         CMkDosImage image = Standard();
         // Blocks 23 + 17 make up the disk's 40. Status 1 is also that of a listed protected file,
         // so MC would be listed if the count of 3 did not stop the reading first.
         image.FreeRecord() = {1, 0, "MC", 23, 17, 01000, 512, ""};
         return image.Bytes(); },
     g_szStandard},
    // A count too high: the zero name of the free-space record still ends the catalog.
    {"ZeroNameEndsCatalogWhenCountIsHigh", [] {
         CMkDosImage image = Standard();
         image.SetCountWord(50);
         image.AddStale({0, 0, "STALE", 30, 1, 01000, 10, ""});
         return image.Bytes(); },
     g_szStandard},
    // NORD counts its deleted entries too; its free-space record starts at the disk's end.
    {"StartAtDiskEndEndsCatalogOfNord", [] {
         CMkDosImage image = Standard();
         image.SetWriter(CMkDosImage::NORD);
         image.Delete(image.AddFile("DEL", "d"));
         // Neither the 3 live records nor all 4 with DEL reach 5, and TTT is no zero name. Only
         // the start of 40 on a 40-block disk can end the list before STALE.
         image.SetCountWord(5);
         image.FreeRecord() = {0xFF, 0, "TTT", 40, 0xFFFF, 0, 0, ""};
         image.AddStale({0, 0, "STALE", 30, 1, 01000, 10, ""});
         return image.Bytes(); },
     g_szStandard},
    // AO-DOS counts two more than it holds; its fill records start at 0o173366.
    {"AoDosFillRecordsEndCatalog", [] {
         CMkDosImage image = Standard();
         image.SetWriter(CMkDosImage::AODOS);
         // 0xF6F6 is 63222, far past this 40-block disk, so the first data block sets no useful
         // end to the catalog. The count of 5 against 3 live records does not end it either.
         image.SetFirstDataBlock(0xF6F6);
         image.SetCountWord(5);
         const std::string strFill(14, '\xF6');
         // This record starts at 23, inside the disk. The fill record added after it is the first
         // whose start lies past the end.
         image.FreeRecord() = {0xFF, 0xF6, strFill, 23, 17, 0xF6F6, 0xF6F6, ""};
         image.AddStale({0xF6, 0xF6, strFill, 0xF6F6, 0xF6F6, 0xF6F6, 0xF6F6, ""});
         return image.Bytes(); },
     g_szStandard},
    {"AoDosDirectoryHasNoMark", [] {
         CMkDosImage image(40);
         const uint8_t nGames = image.AddAoDosDir("GAMES");
         image.AddFile("KLAD", "k", 01000, nGames);
         return image.Bytes(); },
     "GAMES\t0\t000000\tdir\nGAMES/KLAD\t1\t001000\tfile\n"},
    // The price of the AO-DOS rule: a protected file of no blocks and no length reads as a
    // directory (no real disk holds one).
    {"ProtectedEmptyFileReadsAsAoDosDirectory", [] {
         CMkDosImage image(40);
         // Status 1, no blocks and no length are what the rule looks at. The word 01000 is not
         // shown, since a directory is listed with 000000.
         image.AddRecord({1, 0, "EMPTY", 20, 0, 01000, 0, ""});
         return image.Bytes(); },
     "EMPTY\t0\t000000\tdir\n"},
    {"NestedDirectoriesTwoLevels", [] {
         CMkDosImage image(40);
         // Parents are given by directory number: DEEP.TXT names MID and MID names TOP, so a path
         // takes two steps up to the root.
         const uint8_t nTop = image.AddDir("TOP");
         const uint8_t nMid = image.AddDir("MID", nTop);
         image.AddFile("DEEP.TXT", "deep", 01000, nMid);
         image.AddFile("UP.TXT", "up", 01000, nTop);
         return image.Bytes(); },
     "TOP\t0\t000000\tdir\nTOP/MID\t0\t000000\tdir\n"
     "TOP/MID/DEEP.TXT\t4\t001000\tfile\nTOP/UP.TXT\t2\t001000\tfile\n"},
    {"DirectoryAfterItsFiles", [] {
         CMkDosImage image(40);
         // The literal 1 is the number that the first AddDir hands out, one record later. A parent
         // can therefore not be looked up among the earlier records alone, and the list still
         // keeps the record order.
         image.AddFile("IN.TXT", "in", 01000, 1);
         image.AddDir("LATER");
         return image.Bytes(); },
     "LATER/IN.TXT\t2\t001000\tfile\nLATER\t0\t000000\tdir\n"},
    {"SlashInNameIsEscaped", [] {
         CMkDosImage image(40);
         // A slash separates directories in a path, so one inside a name is written %2F. Otherwise
         // the file would seem to lie in a directory AMIGA1.
         image.AddFile("AMIGA1/2.OVL", "o");
         return image.Bytes(); },
     "AMIGA1%2F2.OVL\t1\t001000\tfile\n"},
    {"NamePaddedWithZeroBytes", [] {
         CMkDosImage image(40);
         // 8 characters and 6 zero bytes fill the 14 bytes of the name. The explicit length keeps
         // the zeros, which a plain literal would lose.
         image.AddRecord({0, 0, std::string("ZERO.TXT\0\0\0\0\0\0", 14), 20, 1, 01000, 3, "abc"});
         return image.Bytes(); },
     "ZERO.TXT\t3\t001000\tfile\n"},
    {"LeadingBlanksKeptTrailingDropped", [] {
         CMkDosImage image(40);
         image.AddFile("  LEAD  ", "l");
         return image.Bytes(); },
     "  LEAD\t1\t001000\tfile\n"},
    {"RussianNameBytesKeptRaw", [] {
         CMkDosImage image(40);
         // The listing gives the name's bytes as they stand on the disk, with no conversion to
         // UTF-8.
         image.AddFile("\xF4\xC5\xCB\xD3\xD4", "t");   // KOI-8 "Текст"
         return image.Bytes(); },
     "\xF4\xC5\xCB\xD3\xD4\t1\t001000\tfile\n"},
    {"ProtectedAndSystemFilesAreListed", [] {
         CMkDosImage image(40);
         // PROT has status 1 like EMPTY above, but its block and its length make it a file.
         image.AddRecord({1, 0, "PROT", 20, 1, 01000, 5, "prot!"});
         image.AddRecord({4, 0, "SYS", 21, 1, 0177777, 3, "sys"});
         return image.Bytes(); },
     "PROT\t5\t001000\tfile\nSYS\t3\t177777\tfile\n"},
    {"LengthOverBlocksIsCutToTheBlocks", [] {
         CMkDosImage image(60);
         // 16 blocks hold 8192 bytes and the word says 65535, so the size is cut and the entry
         // gets a warning.
         image.AddRecord({0, 0, "SYSTEM", 20, 16, 0177777, 0177777, ""});
         return image.Bytes(); },
     "SYSTEM\t8192\t177777\tfile\tclaims more bytes than its blocks hold\n"},
    {"SpareBlocksKeepTheLengthWord", [] {
         CMkDosImage image(60);
         // 20 blocks hold 10240 bytes, yet the 1024 of the length word stand, and spare blocks
         // bring no warning.
         image.AddRecord({0, 0, "ROOMY", 20, 20, 01000, 1024, ""});
         return image.Bytes(); },
     "ROOMY\t1024\t001000\tfile\n"},
    {"ZeroBlocksAreAnEmptyFile", [] {
         CMkDosImage image(40);
         // Apart from its name this differs from EMPTY above only in status 0, and so it stays a
         // file.
         image.AddRecord({0, 0, "NIL", 20, 0, 01000, 0, ""});
         return image.Bytes(); },
     "NIL\t0\t001000\tfile\n"},
    {"LengthWithoutBlocksWarns", [] {
         CMkDosImage image(40);
         image.AddRecord({0, 0, "NIL", 20, 0, 01000, 300, ""});
         return image.Bytes(); },
     "NIL\t0\t001000\tfile\tclaims more bytes than its blocks hold\n"},
    {"OrphanGoesToTheRoot", [] {
         CMkDosImage image(40);
         // No directory has number 9, and the file is still listed instead of being dropped.
         image.AddFile("LOST", "l", 01000, 9);
         return image.Bytes(); },
     "LOST\t1\t001000\tfile\tits directory is not in the catalog\n"},
    {"FileOfDeletedDirectoryIsAnOrphan", [] {
         CMkDosImage image(40);
         // GONE had number 1. Once deleted it no longer owns that number, so LEFT must not appear
         // as GONE/LEFT.
         image.AddDir("GONE");
         image.Delete(image.LastRecord());
         image.AddFile("LEFT", "l", 01000, 1);
         return image.Bytes(); },
     "LEFT\t1\t001000\tfile\tits directory is not in the catalog\n"},
    {"DirectoryLoopIsBrokenAtTheRoot", [] {
         CMkDosImage image(40);
         // ONE is number 1 inside 2, and TWO is number 2 inside 1. The loop is cut at ONE, which
         // moves to the root and alone carries the warning, while TWO and F keep their places
         // below it.
         image.AddRecord({1, 2, "\x7F" "ONE", 20, 0, 0, 0, ""});
         image.AddRecord({2, 1, "\x7F" "TWO", 20, 0, 0, 0, ""});
         image.AddFile("F", "f", 01000, 2);
         return image.Bytes(); },
     "ONE\t0\t000000\tdir\tits directory tree loops\n"
     "ONE/TWO\t0\t000000\tdir\nONE/TWO/F\t1\t001000\tfile\n"},
    {"DirectoryInsideItself", [] {
         CMkDosImage image(40);
         image.AddRecord({1, 1, "\x7F" "SELF", 20, 0, 0, 0, ""});
         return image.Bytes(); },
     "SELF\t0\t000000\tdir\tits directory tree loops\n"},
    // Two live directories with one number: the first holds the files of that number.
    {"DuplicateDirectoryNumberTheFirstWins", [] {
         CMkDosImage image(40);
         // The literal is split after \x7F because a hex escape takes in every hex digit that
         // follows, and the F of FIRST would become part of it.
         image.AddRecord({1, 0, "\x7F" "FIRST", 20, 0, 0, 0, ""});
         image.AddRecord({1, 0, "\x7F" "SECOND", 20, 0, 0, 0, ""});
         image.AddFile("F", "f", 01000, 1);
         return image.Bytes(); },
     "FIRST\t0\t000000\tdir\nSECOND\t0\t000000\tdir\nFIRST/F\t1\t001000\tfile\n"},
    // Cut after block 22: GAME.BIN (21-22) is whole; a file at 23-24 is not.
    {"FilePastTheCutIsListedWithWarning", [] {
         CMkDosImage image = Standard();
         // 700 bytes take blocks 23 and 24, and the image keeps 100 bytes of block 23. The listed
         // size stays 700, as the catalog states it.
         image.AddFile("CUT.TXT", SampleText("CUT", 700));
         image.SetImageSize(23 * 512 + 100);
         return image.Bytes(); },
     std::string(g_szStandard) + "CUT.TXT\t700\t001000\tfile\tpoints past the end of the image\n"},
    {"FileWhollyPastTheCut", [] {
         CMkDosImage image = Standard();
         // The image ends after block 20, which holds A.VXT, exactly where GAME.BIN would begin.
         image.SetImageSize(21 * 512);
         return image.Bytes(); },
     "DOCS\t0\t000000\tdir\nDOCS/A.VXT\t100\t030000\tfile\n"
     "GAME.BIN\t600\t001000\tfile\tpoints past the end of the image\n"},
    {"DiskLongerThanItsCatalog", [] {
         CMkDosImage image = Standard();
         image.SetImageSize(44 * 512);
         return image.Bytes(); },
     g_szStandard},
    {"DiskSizeWordLargerThanTheImage", [] {
         CMkDosImage image = Standard();
         // A size word beyond the image brings no warning by itself, since each file still lies
         // inside the 40 blocks that exist.
         image.SetDiskSizeWord(1788);
         return image.Bytes(); },
     g_szStandard},
    // A size word of 0 states no size: the start rule does not end the catalog at once.
    {"DiskSizeWordZeroListsByCount", [] {
         CMkDosImage image = Standard();
         image.SetDiskSizeWord(0);
         return image.Bytes(); },
     g_szStandard},
    {"EmptyDisk", [] { return CMkDosImage(40).Bytes(); }, ""},
};

class MkDosCatalogTest : public testing::TestWithParam<CMkDosCase> {};

TEST_P(MkDosCatalogTest, ListsExpectedEntries)
{
    EXPECT_EQ(CatalogOf(GetParam().build()), GetParam().strCatalog);
}

// gtest builds each test's name from szName, so the names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(MkDos, MkDosCatalogTest, testing::ValuesIn(g_MkDosCases),
                         [](const auto& info) { return std::string(info.param.szName); });

struct CSizeCase { const char* szName; uint32_t nBlocks; uint16_t nWord; uint32_t nSize; bool bWarned; };

// The word holds the size modulo 65536. For 144 blocks (73728 bytes) and 8192, adding 65536 once
// gives 73728. In each row that adds such multiples the sum fills the blocks exactly. Otherwise
// the word stands, as with 65535 blocks and 65535, where no multiple ends in the last block. A
// word above what the blocks hold is cut to them and warned about: 19 blocks give 9728, not 12434.
const CSizeCase g_SizeCases[] =   // {name, blocks, length word, size, warned}: the real cases
{
    {"Plain",                   2,   600,    600,    false},
    {"LastBlockFull",           2,   1024,   1024,   false},
    {"Over64KiB144Blocks",      144, 8192,   73728,  false},
    {"Exactly257Blocks",        257, 512,    131584, false},
    {"Over64KiB194Blocks",      194, 33792,  99328,  false},
    {"NordLogicalDisk612",      612, 51200,  313344, false},
    {"Exactly64KiB",            128, 0,      65536,  false},
    {"SpareBlocks20",           20,  1024,   1024,   false},
    {"SpareBlocks44",           44,  756,    756,    false},
    {"SystemArea177777",        16,  65535,  8192,   true},
    {"NineteenBlocks12434",     19,  12434,  9728,   true},
    {"ZeroBlocks",              0,   0,      0,      false},
    {"ZeroBlocksWithLength",    0,   5,      0,      true},
    {"OneBlockEmpty",           1,   0,      0,      false},
    {"MaxBlocksNoMultipleFits", 65535, 65535, 65535,  false},
    {"MaxBlocksLastBlock",      65535, 65024, 33553920, false},
};

class MkDosSizeTest : public testing::TestWithParam<CSizeCase> {};

TEST_P(MkDosSizeTest, SizeFromBlocksAndLengthWord)
{
    // Warnings come back through this byte, so it starts at 0. The test asks only whether one was
    // raised, not which.
    uint8_t nWarnings = 0;
    EXPECT_EQ(MkDosFileSize(GetParam().nBlocks, GetParam().nWord, nWarnings), GetParam().nSize);
    EXPECT_EQ(nWarnings != 0, GetParam().bWarned);
}

INSTANTIATE_TEST_SUITE_P(MkDos, MkDosSizeTest, testing::ValuesIn(g_SizeCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(MkDos, FileOver64KiBReadsWhole)
{
    // 131584 bytes are 257 blocks, so BIG.BIN takes blocks 20 to 276 and a 16-bit length word can
    // keep only 512 of its size. NEXT follows at block 277, inside the 280 of the disk.
    CMkDosImage builder(280);
    const std::string strBig = SampleText("BIG", 131584);
    builder.AddFile("BIG.BIN", strBig);
    builder.AddFile("NEXT", "after the big one");
    const CDiskImage image = ImageOf(builder.Bytes());
    ASSERT_EQ(CatalogText(image.Volumes().at(0)),
              "BIG.BIN\t131584\t001000\tfile\nNEXT\t17\t001000\tfile\n");
    EXPECT_EQ(ReadPath(image, 0, "BIG.BIN"), strBig);
    EXPECT_EQ(ReadPath(image, 0, "NEXT"), "after the big one");
}

TEST(MkDos, FilePastTheCutGivesWhatTheImageHolds)
{
    CMkDosImage builder = Standard();
    const std::string strCut = SampleText("CUT", 700);
    builder.AddFile("CUT.TXT", strCut);
    builder.SetImageSize(23 * 512 + 100);
    // Only 100 bytes of the file's first block are present, and reading returns those instead of
    // failing.
    EXPECT_EQ(ReadPath(ImageOf(builder.Bytes()), 0, "CUT.TXT"), strCut.substr(0, 100));
}

TEST(MkDos, CatalogCutByTheImageWarns)
{
    CMkDosImage builder = Standard();
    // 0500 is 320, so the image is 354 bytes long. The signature word at 0400 still fits, so the
    // volume is recognised. Two of the three records are lost, and the warning belongs to the
    // volume, not to DOCS.
    builder.SetImageSize(0500 + 24 + 10);   // the first record whole, the second cut
    const CDiskImage image = ImageOf(builder.Bytes());
    ASSERT_EQ(image.Volumes().size(), 1u);
    EXPECT_EQ(CatalogText(image.Volumes()[0]), "DOCS\t0\t000000\tdir\n");
    EXPECT_EQ(VolumeWarnings(image.Volumes()[0]), "the catalog runs past the end of the image");
}

TEST(MkDos, CatalogEndsAtFirstDataBlock)   // a full catalog area: no free-space record fits
{
    CMkDosImage builder(40);
    // From 320 to 512 there are 192 bytes, which is 8 records of 24. The last two of the ten added
    // below fall into the data area and must not be read as catalog.
    builder.SetFirstDataBlock(1);   // the area 0o500..0o1000 holds 8 records
    for (int i = 0; i < 10; ++i)
        builder.AddRecord({0, 0, "F" + std::to_string(i), 1, 0, 01000, 0, ""});
    const CDiskImage image = ImageOf(builder.Bytes());
    ASSERT_EQ(image.Volumes().size(), 1u);
    EXPECT_EQ(image.Volumes()[0].catalog.entries.size(), 8u);
    EXPECT_EQ(image.Volumes()[0].catalog.layout.nCatalogSlots, 8u);
    EXPECT_TRUE(image.Volumes()[0].catalog.warnings.empty());
}

struct CWriterCase { const char* szName; uint16_t nWord; const char* szText; const char* szWriter; };

// The text at byte 3 can name the writer when the word does not, and blanks before it do not
// matter. With neither known the writer is empty, but the volume is still MK-DOS.
const CWriterCase g_WriterCases[] =   // {name, word 0o402, bytes 3.., writer}
{
    {"MkDos",      0x5318, "",         "MK-DOS"},
    {"Nord",       0x95D0, "NORD",     "NORD"},
    {"AoDos",      0xF6F6, "AO-DOS",   "AO-DOS"},
    {"AoDosText",  0x1234, " AO-DOS",  "AO-DOS"},
    {"NordText",   0x0000, "  NORD",   "NORD"},
    {"Unknown",    0x1234, "",         ""},
};

class MkDosWriterTest : public testing::TestWithParam<CWriterCase> {};

TEST_P(MkDosWriterTest, TellsWhoWroteTheDisk)
{
    CMkDosImage builder(40);
    builder.SetWriter(GetParam().nWord);
    std::string strBytes = builder.Bytes();
    PutBytes(strBytes, 3, GetParam().szText);
    const CDiskImage image = ImageOf(strBytes);
    ASSERT_EQ(VolumesText(image), "MK-DOS");
    EXPECT_EQ(image.Volumes()[0].strWriter, GetParam().szWriter);
}

INSTANTIATE_TEST_SUITE_P(MkDos, MkDosWriterTest, testing::ValuesIn(g_WriterCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// What a writer needs: each record's place and blocks, the free-space record, the layout.
TEST(MkDos, ModelKeepsRecordsAndFreeSpace)
{
    CMkDosImage builder = Standard();
    builder.Delete(builder.AddFile("HOLE", SampleText("H", 1024)));
    builder.AddFile("TAIL", "t");
    const CDiskImage image = ImageOf(builder.Bytes());
    const CDiskCatalog& catalog = image.Volumes().at(0).catalog;
    // The six are DOCS, A.VXT, GAME.BIN, HOLE, TAIL and the free-space record. Deleted and free
    // records stay in entries, so index i matches the record at 320 + 24 * i.
    ASSERT_EQ(catalog.entries.size(), 6u);
    for (size_t i = 0; i < catalog.entries.size(); ++i)
        EXPECT_EQ(catalog.entries[i].nRecordOffset, 0500 + 24 * i) << i;
    EXPECT_EQ(catalog.entries[0].nDirNumber, 1);
    EXPECT_EQ(catalog.entries[1].nParentNumber, 1);
    // nParentNumber is the directory number stored on the disk, while nParent is the index of that
    // directory in entries, here 0 for DOCS.
    EXPECT_EQ(catalog.entries[1].nParent, 0);
    EXPECT_EQ(catalog.entries[2].nFirstUnit, 21u);
    EXPECT_EQ(catalog.entries[2].nUnits, 2u);
    const CDiskEntry& hole = catalog.entries[3];
    EXPECT_EQ(hole.state, EEntryState::Deleted);
    EXPECT_EQ(hole.strName, "HOLE");
    EXPECT_EQ(hole.nFirstUnit, 23u);
    EXPECT_EQ(hole.nUnits, 2u);
    const CDiskEntry& free = catalog.entries[5];
    EXPECT_EQ(free.state, EEntryState::FreeSpace);
    // HOLE keeps blocks 23 and 24 and TAIL takes 25, so free space starts at 26 and has 40 - 26 =
    // 14 blocks. The hole is not added to it.
    EXPECT_EQ(free.nFirstUnit, 26u);
    EXPECT_EQ(free.nUnits, 14u);
    EXPECT_EQ(catalog.layout.nStatedBlocks, 40u);
    EXPECT_EQ(catalog.layout.nFirstDataUnit, 20u);
    // The catalog runs from byte 320 to block 20: (10240 - 320) / 24 is 413, and the rest is too
    // short for a record.
    EXPECT_EQ(catalog.layout.nCatalogSlots, 413u);
    // HOLE is deleted and so not among the 4.
    EXPECT_EQ(catalog.layout.nCountWord, 4u);
}
} // namespace
