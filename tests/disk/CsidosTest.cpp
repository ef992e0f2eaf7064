// tests/disk/CsidosTest.cpp: CSIDOS 3 catalogs: status bytes, directories by number, names and
// extensions, lengths counted in blocks, where the catalog ends, warnings, file bytes.
#include <gtest/gtest.h>

#include <functional>

#include "CatalogText.h"
#include "support/DiskImages.h"

namespace {
// CSIDOS volumes are built record by record, and their listings, file bytes and record positions
// are compared with stated values. A record's first byte usually holds the number of the directory
// it lies in, with 1 for the root, and a directory record also carries its own number; the tree
// follows from matching the two, not from the order of records. Most cases run through CatalogOf,
// while the tests at the end cover long files, cut images and the layout. Data blocks are handed
// out one after another from block 10, so the stated block numbers depend on the order of the Add
// calls.
const std::string g_strReadme = SampleText("readme.lst", 700);

// A small disk as real ones are laid out: DOCS (number 2), DOCS/readme.lst at blocks 10-11.
CCsidosImage Standard()
{
    CCsidosImage image(20);
    const uint8_t nDocs = image.AddDir("DOCS");
    image.AddFile("readme", "lst", g_strReadme, 01000, nDocs);
    return image;
}

const char* const g_szStandard =
    "DOCS\t0\t000000\tdir\n"
    "DOCS/readme.lst\t700\t001000\tfile\n";

// The strings hold real NULs, so the name and extension bytes of the slot are zero as well, not
// just its numbers.
const CCsidosRecord g_ZeroRecord = {0, 0, std::string(8, '\0'), std::string(3, '\0'), 0, 0, 0, 0, ""};

std::string CatalogOf(const std::string& strBytes)
{
    // An image that is not recognized gives a text that no case expects, which sets it apart from
    // a volume with an empty catalog.
    const CDiskImage image = ImageOf(strBytes);
    if (image.Volumes().size() != 1 || image.Volumes()[0].fs != EFileSystem::Csidos)
        return "<not one CSIDOS volume>";
    return CatalogText(image.Volumes()[0]);
}

TEST(Csidos, StandardImageListsDirectoryAndFile)
{
    const CDiskImage image = ImageOf(Standard().Bytes());
    ASSERT_EQ(VolumesText(image), "CSIDOS");
    EXPECT_EQ(image.Volumes()[0].strWriter, "CSIDOS");
    EXPECT_EQ(CatalogText(image.Volumes()[0]), g_szStandard);
    EXPECT_EQ(ReadPath(image, 0, "DOCS/readme.lst"), g_strReadme);
}

// The recipe runs inside the test; the expected listing is made with the table.
struct CCsidosCase { const char* szName; std::function<std::string()> build; std::string strCatalog; };

const CCsidosCase g_CsidosCases[] =   // {name, image, catalog}
{
    {"SystemFileKeepsOneDot", [] {
         CCsidosImage image(20);
         // The dot is the eighth character of the name field itself, so adding the usual one
         // before the extension would give "CSIDOS3..EXE".
         image.AddRecord({0xC7, 0x80, "CSIDOS3.", "EXE", 0, 10, 01000, 3, "sys"});
         return image.Bytes(); },
     "CSIDOS3.EXE\t3\t001000\tfile\n"},
    {"AttributeStatusIsARootFile", [] {
         CCsidosImage image(20);
         const uint8_t nDir = image.AddDir("D");
         // 0xC4 is no directory number, so the file goes to the root without the orphan warning,
         // between a directory and a file of that directory.
         image.AddRecord({0xC4, 0, "ATTR", "BIN", 0, 10, 0760, 2, "at"});
         image.AddFile("IN", "TXT", "in", 01000, nDir);
         return image.Bytes(); },
     "D\t0\t000000\tdir\nATTR.BIN\t2\t000760\tfile\nD/IN.TXT\t2\t001000\tfile\n"},
    {"DeletedFileIsNotListed", [] {
         CCsidosImage image = Standard();
         image.Delete(image.AddFile("OLD", "TXT", "old"));
         image.AddFile("NEW", "TXT", "new");
         return image.Bytes(); },
     std::string(g_szStandard) + "NEW.TXT\t3\t001000\tfile\n"},
    {"DeletedDirectoryLeavesOrphans", [] {
         CCsidosImage image(20);
         const uint8_t nGone = image.AddDir("GONE");
         // AddDir returns the directory's number, not its record, so the record to delete is asked
         // for separately. LEFT still names directory 2, which is no longer listed, and moves to
         // the root with a warning.
         image.Delete(image.LastRecord());
         image.AddFile("LEFT", "TXT", "l", 01000, nGone);
         return image.Bytes(); },
     "LEFT.TXT\t1\t001000\tfile\tits directory is not in the catalog\n"},
    {"SeveralFreeSpaceRecordsAreNotListed", [] {
         CCsidosImage image = Standard();
         // This free-space record stands in the middle of the catalog. LAST after it must still be
         // found, so such a record is passed over and is not taken for the end.
         image.AddRecord({0xFE, 0, std::string(8, '\0'), std::string(3, '\0'), 0x80, 15, 0, 2, ""});
         image.AddFile("LAST", "", "z");
         return image.Bytes(); },
     std::string(g_szStandard) + "LAST\t1\t001000\tfile\n"},
    {"BlankExtensionHasNoDot", [] {
         CCsidosImage image(20);
         image.AddFile("NOEXT", "", "n");
         return image.Bytes(); },
     "NOEXT\t1\t001000\tfile\n"},
    {"LeadingBlanksAreKept", [] {
         CCsidosImage image(20);
         // The two blanks and INSULT fill the eight bytes of the name exactly; blanks in front are
         // part of the name.
         image.AddFile("  INSULT", "01", "i");
         return image.Bytes(); },
     "  INSULT.01\t1\t001000\tfile\n"},
    {"RussianNameBytesKeptRaw", [] {
         CCsidosImage image(20);
         image.AddFile(" \xD0\xD2\xCF\xDE\xD4\xC9", "lst", "p");   // KOI-8 " прочти"
         return image.Bytes(); },
     " \xD0\xD2\xCF\xDE\xD4\xC9.lst\t1\t001000\tfile\n"},
    {"NestedThreeDeep", [] {
         CCsidosImage image(20);
         // The number of one directory is passed as the parent of the next, so the path is built
         // from three links.
         const uint8_t nA = image.AddDir("A");
         const uint8_t nB = image.AddDir("B", nA);
         const uint8_t nC = image.AddDir("C", nB);
         image.AddFile("DEEP", "TXT", "deep", 01000, nC);
         return image.Bytes(); },
     "A\t0\t000000\tdir\nA/B\t0\t000000\tdir\nA/B/C\t0\t000000\tdir\n"
     "A/B/C/DEEP.TXT\t4\t001000\tfile\n"},
    {"TypeCodeAtOrAbove0x80CountsBlocks", [] {
         CCsidosImage image(400);
         // The record's length field has 16 bits and cannot hold 65536. Counted in blocks of 512
         // it is 128, and 98304 bytes are 192 blocks.
         image.AddFile("BIG", "EE", SampleText("EE", 65536), 01000, 1, 0xEE);
         image.AddFile("BIGGER", "8A", SampleText("8A", 98304), 01000, 1, 0x8A);
         return image.Bytes(); },
     "BIG.EE\t65536\t001000\tfile\nBIGGER.8A\t98304\t001000\tfile\n"},
    {"TypeCodeBelow0x80CountsBytes", [] {
         CCsidosImage image(20);
         // 0x7F is the highest code that still means bytes. Taken as blocks, the same 128 would be
         // listed as 65536.
         image.AddRecord({1, 0, "SMALL", "7F", 0x7F, 10, 01000, 128, ""});
         return image.Bytes(); },
     "SMALL.7F\t128\t001000\tfile\n"},
    {"ZeroSlotEndsTheCatalog", [] {
         CCsidosImage image = Standard();
         // AFTER is a valid record behind the zero slot and must not appear, since reading stops
         // at the slot.
         image.AddRecord(g_ZeroRecord);
         image.AddFile("AFTER", "TXT", "a");
         return image.Bytes(); },
     g_szStandard},
    {"UnknownStatusIsNotListed", [] {
         CCsidosImage image(20);
         image.AddRecord({0x90, 0, "ODD", "BIN", 0, 10, 01000, 3, "odd"});
         // Status 0 with a name is not the zero slot: the record is skipped, and OK behind it is
         // still listed.
         image.AddRecord({0x00, 0, "ZERO", "BIN", 0, 10, 01000, 3, "odd"});
         image.AddFile("OK", "TXT", "ok");
         return image.Bytes(); },
     "OK.TXT\t2\t001000\tfile\n"},
    {"CatalogRunsIntoBlock3", [] {
         CCsidosImage image(60);
         // A block of 512 bytes has a head of 12 and room for 25 records of 20, so F25 and F26
         // land in the second catalog block.
         for (int i = 0; i < 27; ++i)
             image.AddFile("F" + std::to_string(i), "", "x");
         return image.Bytes(); },
     [] {
         // The lambda is called on the spot to write the 27 expected lines.
         std::string str;
         for (int i = 0; i < 27; ++i)
             str += "F" + std::to_string(i) + "\t1\t001000\tfile\n";
         return str; }()},
    // Block 3 without its own number is not catalog: its records are code, not entries.
    {"OneCatalogBlock", [] {
         CCsidosImage image(60);
         // The same 27 files are added, but the listing must stop after F24, the last record of
         // the one catalog block.
         image.SetCatalogBlocks(1);
         for (int i = 0; i < 27; ++i)
             image.AddFile("F" + std::to_string(i), "", "x");
         return image.Bytes(); },
     [] {
         std::string str;
         for (int i = 0; i < 25; ++i)
             str += "F" + std::to_string(i) + "\t1\t001000\tfile\n";
         return str; }()},
    {"OrphanGoesToTheRoot", [] {
         CCsidosImage image(20);
         // No record defines directory 9, so the file is shown in the root with a warning instead
         // of being lost.
         image.AddFile("LOST", "TXT", "l", 01000, 9);
         return image.Bytes(); },
     "LOST.TXT\t1\t001000\tfile\tits directory is not in the catalog\n"},
    {"DirectoryLoopIsBrokenAtTheRoot", [] {
         CCsidosImage image(20);
         // ONE has number 2 and lies in 3, while TWO has number 3 and lies in 2. The loop is
         // opened at the first record, which moves to the root with the warning; TWO then hangs
         // below it as usual.
         image.AddRecord({3, 0, "ONE", std::string(3, '\0'), 2, 0, 0, 0, ""});
         image.AddRecord({2, 0, "TWO", std::string(3, '\0'), 3, 0, 0, 0, ""});
         return image.Bytes(); },
     "ONE\t0\t000000\tdir\tits directory tree loops\nONE/TWO\t0\t000000\tdir\n"},
    {"FilePastTheCutIsListedWithWarning", [] {
         CCsidosImage image = Standard();
         // Eleven blocks are numbers 0 to 10, so the file keeps its first block and loses the 188
         // bytes in block 11.
         image.SetImageSize(11 * 512);
         return image.Bytes(); },
     "DOCS\t0\t000000\tdir\n"
     "DOCS/readme.lst\t700\t001000\tfile\tpoints past the end of the image\n"},
    {"VolumeSmallerThanTheFloppy", [] {
         CCsidosImage image = Standard();
         // The image grows to 1600 blocks while the volume is built for 20; the space behind it
         // must not change the listing or add warnings.
         image.SetImageSize(1600 * 512);
         return image.Bytes(); },
     g_szStandard},
    {"EmptyCatalog", [] {
         CCsidosImage image(20);
         // Without the free-space record the catalog has no records at all, and the volume must
         // still be recognized by its other contents.
         image.SetFreeRecord(false);
         return image.Bytes(); },
     ""},
};

class CsidosCatalogTest : public testing::TestWithParam<CCsidosCase> {};

TEST_P(CsidosCatalogTest, ListsExpectedEntries)
{
    EXPECT_EQ(CatalogOf(GetParam().build()), GetParam().strCatalog);
}

INSTANTIATE_TEST_SUITE_P(Csidos, CsidosCatalogTest, testing::ValuesIn(g_CsidosCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(Csidos, BlockCountedFilesReadWhole)
{
    CCsidosImage builder(400);
    const std::string strBig = SampleText("EE", 65536);
    builder.AddFile("BIG", "EE", strBig, 01000, 1, 0xEE);
    // NEXT starts right behind BIG's 128 blocks, at block 138, so it reads correctly when both the
    // writing and the reading side count BIG's length in blocks.
    builder.AddFile("NEXT", "", "after");
    const CDiskImage image = ImageOf(builder.Bytes());
    EXPECT_EQ(ReadPath(image, 0, "BIG.EE"), strBig);
    EXPECT_EQ(ReadPath(image, 0, "NEXT"), "after");
}

TEST(Csidos, FilePastTheCutGivesWhatTheImageHolds)
{
    CCsidosImage builder = Standard();
    builder.SetImageSize(11 * 512);
    // One block of 512 bytes is left before the cut, and the result ends there without padding.
    EXPECT_EQ(ReadPath(ImageOf(builder.Bytes()), 0, "DOCS/readme.lst"), g_strReadme.substr(0, 512));
}

TEST(Csidos, CatalogCutByTheImageWarns)
{
    CCsidosImage builder = Standard();
    // The catalog starts at block 2. Five bytes of the second record remain, so readme.lst is
    // dropped and the loss is reported for the volume as a whole.
    builder.SetImageSize(2 * 512 + 12 + 20 + 5);   // the head and one record whole
    const CDiskImage image = ImageOf(builder.Bytes());
    ASSERT_EQ(image.Volumes().size(), 1u);
    EXPECT_EQ(CatalogText(image.Volumes()[0]), "DOCS\t0\t000000\tdir\n");
    EXPECT_EQ(VolumeWarnings(image.Volumes()[0]), "the catalog runs past the end of the image");
}

TEST(Csidos, ModelKeepsRecordsAndFreeSpace)
{
    CCsidosImage builder(80);
    // 600 bytes take two blocks, so 26 files fill blocks 10 to 61. One more than 25 files also
    // pushes the last one into the second catalog block.
    for (int i = 0; i < 26; ++i)
        builder.AddFile("F" + std::to_string(i), "", SampleText("F", 600));
    const CDiskImage image = ImageOf(builder.Bytes());
    const CDiskCatalog& catalog = image.Volumes().at(0).catalog;
    // The 27th entry is the free-space record, which the model keeps though the listing leaves it
    // out. The count is asserted first, as the lines below index up to 26.
    ASSERT_EQ(catalog.entries.size(), 27u);
    EXPECT_EQ(catalog.entries[0].nRecordOffset, 0x40Cu);
    // Record 24 is the last of block 2; the next one does not follow 20 bytes later but after the
    // head of block 3.
    EXPECT_EQ(catalog.entries[24].nRecordOffset, 0x40Cu + 24 * 20);
    EXPECT_EQ(catalog.entries[25].nRecordOffset, 0x60Cu);   // block 3, past its head
    EXPECT_EQ(catalog.entries[1].nFirstUnit, 12u);
    EXPECT_EQ(catalog.entries[1].nUnits, 2u);
    const CDiskEntry& free = catalog.entries[26];
    EXPECT_EQ(free.state, EEntryState::FreeSpace);
    // Free space starts behind the last file, at 10 + 26 * 2 = 62, and reaches to the end of the
    // 80 blocks, which leaves 18.
    EXPECT_EQ(free.nFirstUnit, 62u);
    EXPECT_EQ(free.nUnits, 18u);
    EXPECT_EQ(catalog.layout.nStatedBlocks, 80u);
    EXPECT_EQ(catalog.layout.nCatalogBlocks, 8u);
    // Eight catalog blocks of 25 records make 200 slots, and starting at block 2 they put the
    // first data block at 10.
    EXPECT_EQ(catalog.layout.nCatalogSlots, 200u);
    EXPECT_EQ(catalog.layout.nFirstDataUnit, 10u);
}
} // namespace
