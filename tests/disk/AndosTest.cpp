// tests/disk/AndosTest.cpp: ANDOS (FAT12) volumes: the boot-sector parameters, chains (long,
// fragmented, looping, cut short), subdirectories, records not listed, warnings, file bytes.
#include <gtest/gtest.h>

#include <functional>

#include "CatalogText.h"
#include "support/DiskImages.h"

namespace {
// Builders write small FAT12 volumes, some then damaged in one place, and the tests compare the
// resulting catalog, file bytes and layout with stated values. Most cases go through CatalogOf,
// which turns an image into one listing string; the later tests also look at chains, offsets and
// the bytes read. The builder hands out clusters in the order of the Add calls, so the cluster
// numbers and offsets used here depend on that order. Load addresses are octal literals, as the
// listing prints them in octal.
const std::string g_strHello = SampleText("HELLO.TXT", 300);
const std::string g_strReadme = SampleText("README.VXT", 5000);

// HELLO.TXT in cluster 2; DOCS in cluster 3 holding README.VXT in clusters 4-6.
CAndosImage Standard()
{
    // With 64 sectors the data area starts at 0x1800 and a cluster has 2048 bytes. README's 5000
    // bytes therefore need three clusters. DOCS becomes record 1, the parent number that other
    // cases pass by hand.
    CAndosImage image(64);
    image.AddFile("HELLO", "TXT", g_strHello, 01000);
    const int nDocs = image.AddDir("DOCS");
    image.AddFile("README", "VXT", g_strReadme, 030000, nDocs);
    return image;
}

const char* const g_szStandard =
    "HELLO.TXT\t300\t001000\tfile\n"
    "DOCS\t0\t000000\tdir\n"
    "DOCS/README.VXT\t5000\t030000\tfile\n";

std::string CatalogOf(const std::string& strBytes)
{
    // The check comes before Volumes()[0] is used, so an unrecognized image gives a readable
    // mismatch. The placeholder also keeps "no volume" apart from an empty catalog, whose listing
    // is "".
    const CDiskImage image = ImageOf(strBytes);
    if (image.Volumes().size() != 1 || image.Volumes()[0].fs != EFileSystem::Andos)
        return "<not one ANDOS volume>";
    return CatalogText(image.Volumes()[0]);
}

TEST(Andos, StandardImageListsFilesAndSubdirectory)
{
    const CDiskImage image = ImageOf(Standard().Bytes());
    ASSERT_EQ(VolumesText(image), "ANDOS");
    EXPECT_EQ(CatalogText(image.Volumes()[0]), g_szStandard);
    EXPECT_EQ(ReadPath(image, 0, "HELLO.TXT"), g_strHello);
    EXPECT_EQ(ReadPath(image, 0, "DOCS/README.VXT"), g_strReadme);
}

// The image is built by a function when its test runs, so the table holds the recipe and not the
// bytes.
struct CAndosCase { const char* szName; std::function<std::string()> build; std::string strCatalog; };

const CAndosCase g_AndosCases[] =   // {name, image, catalog}
{
    {"DeletedEntryIsSkipped", [] {
         CAndosImage image(64);
         // AddFile returns the record's number, which Delete takes. NEW must still be listed, so a
         // deleted record does not end the directory.
         image.Delete(image.AddFile("OLD", "TXT", "old"));
         image.AddFile("NEW", "TXT", "new");
         return image.Bytes(); },
     "NEW.TXT\t3\t001000\tfile\n"},
    {"LabelAndLongNameSlotsAreNotListed", [] {
         CAndosImage image(64);
         // Attribute 0x08 marks a FAT volume label and 0x0F a long-name slot. Neither is a file,
         // though both take up ordinary records ahead of FILE.
         image.AddRecord({"ANDOS V3", ".30", 0x08, 0, 0, 0, 0});
         image.AddRecord({"\x41" "b\0c", "", 0x0F, 0, 0, 0, 0});
         image.AddFile("FILE", "", "f");
         return image.Bytes(); },
     "FILE\t1\t001000\tfile\n"},
    {"SlashInNameIsEscaped", [] {
         CAndosImage image(64);
         // The slash belongs to the name, so it must not look like a directory level in the
         // listing.
         image.AddFile("AMIGA1/2", "OVL", "o");
         return image.Bytes(); },
     "AMIGA1%2F2.OVL\t1\t001000\tfile\n"},
    {"InnerBlankAndLowerCaseKept", [] {
         CAndosImage image(64);
         image.AddFile("HORROR 2", "", "h");
         image.AddFile("SSTplay", "exe", "s");
         return image.Bytes(); },
     "HORROR 2\t1\t001000\tfile\nSSTplay.exe\t1\t001000\tfile\n"},
    {"FirstByte05StandsForE5", [] {
         CAndosImage image(64);
         // FAT marks a deleted record with 0xE5 in the first name byte, so a name that really
         // begins with 0xE5 is stored with 0x05 and must be turned back on reading.
         image.AddFile("\x05" "XO", "", "e");
         return image.Bytes(); },
     "\xE5" "XO\t1\t001000\tfile\n"},
    {"ReadOnlyAndSystemFilesAreListed", [] {
         CAndosImage image(64);
         image.AddFile("ANDOS", "SYS", "sys", 0177777);
         // 0x07 sets the read-only, hidden and system bits together; none of them may hide the
         // file. The load address 0177777 is the largest 16-bit value.
         image.Record(0).nAttributes = 0x07;
         return image.Bytes(); },
     "ANDOS.SYS\t3\t177777\tfile\n"},
    {"NestedSubdirectories", [] {
         CAndosImage image(64);
         // AddDir's result is the parent argument of the next call, so the three records lie in
         // three different directories.
         const int nTop = image.AddDir("TOP");
         const int nMid = image.AddDir("MID", nTop);
         image.AddFile("DEEP", "TXT", "deep", 01000, nMid);
         return image.Bytes(); },
     "TOP\t0\t000000\tdir\nTOP/MID\t0\t000000\tdir\nTOP/MID/DEEP.TXT\t4\t001000\tfile\n"},
    {"SubdirectoryPointingAtItsParentLoops", [] {
         CAndosImage image = Standard();
         // Cluster 3 is where DOCS itself lies, so following BACK would list DOCS inside itself
         // without end. BACK is listed with a warning and nothing is listed below it.
         image.AddRecord({"BACK", "", 0x10, 0, 0, 3, 0}, 1);
         return image.Bytes(); },
     std::string(g_szStandard) + "DOCS/BACK\t0\t000000\tdir\tits directory tree loops\n"},
    {"ChainLoopStopsTheFile", [] {
         CAndosImage image(64);
         image.AddFileInClusters("LOOP", "", SampleText("L", 5000), 01000, {2, 3});
         // The chain becomes 2, 3, 2 and so on. Two clusters hold 4096 of the 5000 bytes, yet the
         // loop is the one warning expected, not the shortage as well.
         image.SetFat(3, 2);
         return image.Bytes(); },
     "LOOP\t5000\t001000\tfile\tits cluster chain loops\n"},
    {"ChainShorterThanTheSize", [] {
         CAndosImage image(64);
         image.AddFileInClusters("SHORT", "", SampleText("S", 2048), 01000, {2});
         // The size is raised after the file is built, so one cluster of 2048 bytes has to answer
         // for 5000.
         image.Record(0).nSize = 5000;
         return image.Bytes(); },
     "SHORT\t5000\t001000\tfile\tclaims more bytes than its blocks hold\n"},
    {"ChainIntoAFreeCluster", [] {
         CAndosImage image(64);
         image.AddFileInClusters("FREE", "", SampleText("F", 5000), 01000, {2, 3, 4});
         // A FAT value of 0 means a free cluster, so the chain stops after cluster 3, with 4096
         // bytes for a size of 5000.
         image.SetFat(3, 0);
         return image.Bytes(); },
     "FREE\t5000\t001000\tfile\tclaims more bytes than its blocks hold\n"},
    {"ChainPastTheLastCluster", [] {
         CAndosImage image(64);
         image.AddFileInClusters("FAR", "", SampleText("F", 5000), 01000, {2, 3, 4});
         // 0x500 is no end mark, which in FAT12 starts at 0xFF8, and it lies far above this
         // volume's last cluster, 14. The chain stops there as it does at a free cluster.
         image.SetFat(3, 0x500);
         return image.Bytes(); },
     "FAR\t5000\t001000\tfile\tclaims more bytes than its blocks hold\n"},
    {"SizeWithoutCluster", [] {
         CAndosImage image(64);
         // First cluster 0 means that the file has no chain, so none of the 100 bytes can be
         // found.
         image.AddRecord({"NONE", "", 0, 01000, 0, 0, 100});
         return image.Bytes(); },
     "NONE\t100\t001000\tfile\tclaims more bytes than its blocks hold\n"},
    {"EmptyFile", [] {
         CAndosImage image(64);
         // Size 0 needs no cluster, so the missing chain gives no warning here.
         image.AddFile("EMPTY", "", "");
         return image.Bytes(); },
     "EMPTY\t0\t001000\tfile\n"},
    {"FilePastTheCutIsListedWithWarning", [] {
         CAndosImage image = Standard();
         // The cut leaves cluster 4 whole and 100 bytes of cluster 5. HELLO and the DOCS directory
         // lie before it and stay without a warning.
         image.SetImageSize(image.ClusterOffset(5) + 100);
         return image.Bytes(); },
     "HELLO.TXT\t300\t001000\tfile\nDOCS\t0\t000000\tdir\n"
     "DOCS/README.VXT\t5000\t030000\tfile\tpoints past the end of the image\n"},
    {"TotalSectorsLargerThanTheImage", [] {
         CAndosImage image = Standard();
         std::string strBytes = image.Bytes();
         // The word at 0x13 is the boot sector's count of sectors. It says 1800 where the image
         // has 64, and that alone must not reject the volume or add warnings.
         PutWord(strBytes, 0x13, 1800);
         return strBytes; },
     g_szStandard},
    {"OemNameWithBlank", [] {
         std::string strBytes = Standard().Bytes();
         // The three bytes of the jump come first, so the name field at offset 3 starts with a
         // blank.
         PutBytes(strBytes, 0, "\xEB\x01\x90 ANDOS  ");
         return strBytes; },
     g_szStandard},
    {"Fat12WithoutOemName", [] {
         std::string strBytes = Standard().Bytes();
         // The eight bytes at offset 3 are the OEM name. Without ANDOS there the volume must still
         // be recognized as the same file system.
         PutBytes(strBytes, 3, "MSDOS5.0");
         return strBytes; },
     g_szStandard},
    {"AndosWithoutFat12Text", [] {
         std::string strBytes = Standard().Bytes();
         // The eight bytes at 0x36 are where a FAT boot sector names its file system; with them
         // blank the listing must not change.
         PutBytes(strBytes, 0x36, "        ");
         return strBytes; },
     g_szStandard},
    {"EmptyVolume", [] { return CAndosImage(64).Bytes(); }, ""},
};

class AndosCatalogTest : public testing::TestWithParam<CAndosCase> {};

TEST_P(AndosCatalogTest, ListsExpectedEntries)
{
    // Building, recognizing and listing happen in this one comparison, so a failure shows the
    // whole listing beside the expected one.
    EXPECT_EQ(CatalogOf(GetParam().build()), GetParam().strCatalog);
}

INSTANTIATE_TEST_SUITE_P(Andos, AndosCatalogTest, testing::ValuesIn(g_AndosCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(Andos, FileOver64KiBOver33Clusters)   // 67571 bytes: 33 clusters of 2048, the last partly used
{
    CAndosImage builder(160);
    // 67571 does not fit in 16 bits: a size cut to its low word would come out as 2035. That is
    // also the number of bytes used in the last cluster, as 32 * 2048 = 65536.
    const std::string strBig = SampleText("BIG", 67571);
    builder.AddFile("BIG", "BIN", strBig);
    const CDiskImage image = ImageOf(builder.Bytes());
    ASSERT_EQ(CatalogText(image.Volumes().at(0)), "BIG.BIN\t67571\t001000\tfile\n");
    EXPECT_EQ(image.Volumes()[0].catalog.entries[0].chain.size(), 33u);
    EXPECT_EQ(ReadPath(image, 0, "BIG.BIN"), strBig);
}

TEST(Andos, FragmentedChainReadsInChainOrder)
{
    CAndosImage builder(64);
    const std::string strData = SampleText("FRAG", 5000);
    // The first 2048 bytes lie in cluster 7, the next in 3 and the last 904 in 5, so reading in
    // disk order would mix the parts up.
    builder.AddFileInClusters("FRAG", "", strData, 01000, {7, 3, 5});
    const CDiskImage image = ImageOf(builder.Bytes());
    EXPECT_EQ(ReadPath(image, 0, "FRAG"), strData);
    EXPECT_EQ(image.Volumes().at(0).catalog.entries[0].chain, (std::vector<uint32_t>{7, 3, 5}));
}

TEST(Andos, LoopingChainGivesItsClustersOnce)
{
    CAndosImage builder(64);
    const std::string strData = SampleText("L", 5000);
    builder.AddFileInClusters("LOOP", "", strData, 01000, {2, 3});
    builder.SetFat(3, 2);
    // Clusters 2 and 3 give 2 * 2048 = 4096 bytes; going round again to fill the stated 5000 would
    // repeat the start of the file.
    EXPECT_EQ(ReadPath(ImageOf(builder.Bytes()), 0, "LOOP"), strData.substr(0, 4096));
}

TEST(Andos, FilePastTheCutGivesWhatTheImageHolds)
{
    CAndosImage builder = Standard();
    builder.SetImageSize(builder.ClusterOffset(5) + 100);
    // 2148 is the whole of cluster 4 plus the 100 bytes left of cluster 5; the missing rest is not
    // filled up with zeros.
    EXPECT_EQ(ReadPath(ImageOf(builder.Bytes()), 0, "DOCS/README.VXT"), g_strReadme.substr(0, 2148));
}

TEST(Andos, RootCutByTheImageWarns)
{
    CAndosImage builder = Standard();
    // The root starts at 5 * 512 and a record has 32 bytes, so 8 bytes of DOCS remain and it is
    // not listed. HELLO's data lay behind the cut, hence its own warning next to the volume's.
    builder.SetImageSize(5 * 512 + 40);   // the first record whole, the second cut
    const CDiskImage image = ImageOf(builder.Bytes());
    ASSERT_EQ(image.Volumes().size(), 1u);
    EXPECT_EQ(CatalogText(image.Volumes()[0]),
              "HELLO.TXT\t300\t001000\tfile\tpoints past the end of the image\n");
    EXPECT_EQ(VolumeWarnings(image.Volumes()[0]), "the catalog runs past the end of the image");
}

TEST(Andos, ModelKeepsLayoutFatAndChains)
{
    CAndosImage builder = Standard();
    // GONE takes cluster 7, the first after README's, and gives it back when deleted, while its
    // record stays in the root.
    builder.Delete(builder.AddFile("GONE", "", "g"));
    const CDiskImage image = ImageOf(builder.Bytes());
    const CDiskCatalog& catalog = image.Volumes().at(0).catalog;
    const CVolumeLayout& layout = catalog.layout;
    EXPECT_EQ(layout.nUnitBytes, 2048u);
    EXPECT_EQ(layout.nFatOffset, 512u);
    // This is the size of one FAT copy: 512 + 2 * 1024 gives the root at 0xA00, and 112 records of
    // 32 bytes from there give the data at 0x1800.
    EXPECT_EQ(layout.nFatBytes, 1024u);
    EXPECT_EQ(layout.nFatCopies, 2);
    EXPECT_EQ(layout.nCatalogOffset, 0xA00u);
    EXPECT_EQ(layout.nCatalogSlots, 112u);
    EXPECT_EQ(layout.nDataOffset, 0x1800u);
    EXPECT_EQ(layout.nUnits, 15u);   // (64 - 12) / 4 clusters, numbered from 2
    ASSERT_EQ(layout.fat.size(), 15u);
    // Entries 0 and 1 belong to no cluster, so the table can be indexed by cluster number
    // directly. HELLO's single cluster holds an end mark, and README's first one points to 5.
    EXPECT_EQ(layout.fat[0], 0xFF9);
    EXPECT_EQ(layout.fat[2], 0xFFF);
    EXPECT_EQ(layout.fat[4], 5);
    EXPECT_EQ(layout.fat[7], 0);     // GONE's cluster, freed
    ASSERT_EQ(catalog.entries.size(), 6u);   // HELLO, DOCS, GONE; ., .., README
    EXPECT_EQ(catalog.entries[2].state, EEntryState::Deleted);
    // Entries keep the place of their record in the volume: GONE is the third in the root, at 2 *
    // 32 bytes.
    EXPECT_EQ(catalog.entries[2].nRecordOffset, 0xA00u + 64);
    EXPECT_EQ(catalog.entries[3].state, EEntryState::Other);   // `.`
    // DOCS lies in cluster 3, one cluster into the data area, and README comes after the two dot
    // records.
    EXPECT_EQ(catalog.entries[5].nRecordOffset, 0x1800u + 2048 + 64);
    EXPECT_EQ(catalog.entries[5].chain, (std::vector<uint32_t>{4, 5, 6}));
    // The parent is an index into the same entries list, here that of DOCS.
    EXPECT_EQ(catalog.entries[5].nParent, 1);
}
} // namespace
