// tests/disk/HdiTest.cpp: hard-disk images: the header test, the partition table, inverted
// partitions, their numbering, and images cut short.
#include <gtest/gtest.h>

#include <functional>

#include "CatalogText.h"
#include "support/DiskImages.h"

namespace {
// The exact contents are kept so that the tests can compare the bytes read back through a
// partition, not just names and sizes.
const std::string g_strNote = SampleText("NOTE.VXT", 700);
const std::string g_strHello = SampleText("HELLO.TXT", 3000);

std::string MkDosVolume()
{
    CMkDosImage volume(50);
    volume.AddFile("NOTE.VXT", g_strNote, 030000);
    return volume.Bytes();
}

std::string AndosVolume()
{
    CAndosImage volume(50);
    volume.AddFile("HELLO", "TXT", g_strHello);
    return volume.Bytes();
}

// A small hard disk: 4 cylinders, 2 heads, 32 sectors; partition 0 at track 1
// (MK-DOS), partition 1 at track 3 (ANDOS), 50 sectors each.
CHdiImage TwoPartitions()
{
    CHdiImage image(4, 2, 32);
    // Track 1 starts at sector 32 and its 50 sectors end at 81, so they stay clear of track 3,
    // which starts at sector 96.
    image.AddPartition(1, 50, MkDosVolume());
    image.AddPartition(3, 50, AndosVolume());
    return image;
}

TEST(Hdi, TwoPartitionsAreTwoVolumes)
{
    const CHdiImage builder = TwoPartitions();
    const CDiskImage image = ImageOf(builder.Bytes());
    EXPECT_TRUE(image.IsHardDisk());
    ASSERT_EQ(VolumesText(image), "#0 MK-DOS\n#1 ANDOS");
    EXPECT_EQ(CatalogText(image.Volumes()[0]), "NOTE.VXT\t700\t030000\tfile\n");
    EXPECT_EQ(CatalogText(image.Volumes()[1]), "HELLO.TXT\t3000\t001000\tfile\n");
    EXPECT_EQ(ReadPath(image, 0, "NOTE.VXT"), g_strNote);
    EXPECT_EQ(ReadPath(image, 1, "HELLO.TXT"), g_strHello);
    const CDiskVolume& volume = image.Volumes()[1];
    EXPECT_EQ(volume.nOffset, builder.PartitionOffset(1));
    // Track 3 times 32 sectors is 96. The extra 512 bytes are the header in front of the disk's
    // own sectors, so the offset counts from the start of the file.
    EXPECT_EQ(volume.nOffset, 512u + 96 * 512);
    EXPECT_EQ(volume.nLength, 50u * 512);
    EXPECT_EQ(volume.nStatedLength, 50u * 512);
    EXPECT_TRUE(volume.bInverted);
}

// build is a function, so each image is made only when its own test runs.
struct CHdiCase { const char* szName; std::function<std::string()> build; const char* szVolumes; };

const CHdiCase g_HdiCases[] =   // {name, image, volumes}
{
    {"CutInsidePartition1", [] {
         CHdiImage image = TwoPartitions();
         image.SetImageSize(image.PartitionOffset(1) + 20 * 512);
         return image.Bytes(); },
     "#0 MK-DOS\n#1 ANDOS"},
    {"CutBeforePartition1", [] {
         // The file ends exactly where partition 1 would begin, so no byte of it is left to
         // recognise.
         CHdiImage image = TwoPartitions();
         image.SetImageSize(image.PartitionOffset(1));
         return image.Bytes(); },
     "#0 MK-DOS"},
    {"CutInsideTheTable", [] {
         // The table is in sector 7 after the header. The cut at 0x1F0 keeps the start of that
         // sector but loses the partition count at 0x1F8, so no volume is found.
         CHdiImage image = TwoPartitions();
         image.SetImageSize(512 + 7 * 512 + 0x1F0);
         return image.Bytes(); },
     ""},
    {"EmptyPartitionKeepsTheNumbering", [] {
         // A partition of length 0 gives no volume but still uses up number 0, so the next one is
         // #1.
         CHdiImage image(4, 2, 32);
         image.AddPartition(1, 0, "");
         image.AddPartition(3, 50, MkDosVolume());
         return image.Bytes(); },
     "#1 MK-DOS"},
    {"PartitionWithoutFileSystemIsSkipped", [] {
         // The length 4 is needed because the literal holds a zero byte, which would otherwise end
         // the string.
         CHdiImage image(4, 2, 32);
         image.AddPartition(1, 50, std::string("\xA0\x00\x22\x01", 4) + SampleText("raw", 4000));
         image.AddPartition(3, 50, AndosVolume());
         return image.Bytes(); },
     "#1 ANDOS"},
    {"PartitionStartingPastTheDisk", [] {
         // 4 cylinders by 2 heads give tracks 0 to 7, so track 9 would start at sector 288 of a
         // disk of 256.
         CHdiImage image(4, 2, 32);
         image.AddPartition(1, 50, MkDosVolume());
         image.AddPartition(9, 50, AndosVolume());
         return image.Bytes(); },
     "#0 MK-DOS"},
    {"CsidosPartition", [] {
         CCsidosImage volume(50);
         volume.AddFile("A", "TXT", "a");
         CHdiImage image(4, 2, 32);
         image.AddPartition(1, 50, volume.Bytes());
         return image.Bytes(); },
     "#0 CSIDOS"},
    {"NotInvertedIsNoVolume", [] {
         CHdiImage image = TwoPartitions();
         image.SetInverted(false);
         return image.Bytes(); },
     ""},
    {"WithoutHeaderIsNoImage", [] { return TwoPartitions().Bytes().substr(512); }, ""},
    {"BadChecksumIsNoHardDisk", [] {
         // Raising one byte by 1 makes the header's sum 1 modulo 256 instead of 0, which is enough
         // to reject it.
         std::string strBytes = TwoPartitions().Bytes();
         strBytes[511] = char(strBytes[511] + 1);
         return strBytes; },
     ""},
    {"MorePartitionsThanTheSectorHolds", [] {
         // The table is stored inverted, so ~200 states 200 partitions. Reading has to stop at the
         // end of the sector, and the two real entries are still found.
         std::string strBytes = TwoPartitions().Bytes();
         strBytes[512 + 7 * 512 + 0x1F8] = char(~200);
         return strBytes; },
     "#0 MK-DOS\n#1 ANDOS"},
};

class HdiCaseTest : public testing::TestWithParam<CHdiCase> {};

TEST_P(HdiCaseTest, FindsExpectedVolumes)
{
    EXPECT_EQ(VolumesText(ImageOf(GetParam().build())), GetParam().szVolumes);
}

INSTANTIATE_TEST_SUITE_P(Hdi, HdiCaseTest, testing::ValuesIn(g_HdiCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(Hdi, CutPartitionListsItsCatalogAndGivesWhatTheFileHolds)
{
    CHdiImage builder = TwoPartitions();
    // HELLO.TXT lies in clusters 2-3: sectors 12-19 of partition 1; cut in sector 14.
    builder.SetImageSize(builder.PartitionOffset(1) + 14 * 512 + 10);
    const CDiskImage image = ImageOf(builder.Bytes());
    ASSERT_EQ(image.Volumes().size(), 2u);
    // nLength is what the file really holds, while nStatedLength keeps the 50 sectors of the
    // table.
    EXPECT_EQ(image.Volumes()[1].nLength, 14u * 512 + 10);
    EXPECT_EQ(image.Volumes()[1].nStatedLength, 50u * 512);
    EXPECT_EQ(CatalogText(image.Volumes()[1]),
              "HELLO.TXT\t3000\t001000\tfile\tpoints past the end of the image\n");
    // Sectors 12 and 13 are whole and sector 14 gives 10 bytes, so 1034 of the 3000 bytes come
    // back.
    EXPECT_EQ(ReadPath(image, 1, "HELLO.TXT"), g_strHello.substr(0, 2 * 512 + 10));
}

struct CHeaderCase { const char* szName; size_t nWord; uint16_t nValue; bool bHardDisk; };

// 16 heads and 63 sectors are the highest values accepted, and 0 is refused in each of the three
// words.
const CHeaderCase g_HeaderCases[] =   // {name, header word, value, still a hard disk}
{
    {"Cylinders1",     1, 1,  true},
    {"Cylinders0",     1, 0,  false},
    {"Heads16",        3, 16, true},
    {"Heads0",         3, 0,  false},
    {"Heads17",        3, 17, false},
    {"Sectors63",      6, 63, true},
    {"Sectors0",       6, 0,  false},
    {"Sectors64",      6, 64, false},
};

class HdiHeaderTest : public testing::TestWithParam<CHeaderCase> {};

TEST_P(HdiHeaderTest, ChecksHeaderFields)
{
    std::string strBytes = TwoPartitions().Bytes();
    const uint16_t nOld = uint16_t(uint8_t(strBytes[2 * GetParam().nWord])
                                   | uint8_t(strBytes[2 * GetParam().nWord + 1]) << 8);
    PutWord(strBytes, 2 * GetParam().nWord, GetParam().nValue);
    // Keep the sum of the 512 bytes at 0 modulo 256.
    const int nDelta = (GetParam().nValue & 0xFF) + (GetParam().nValue >> 8) - (nOld & 0xFF) - (nOld >> 8);
    // If 2 heads become 16, nDelta is 14 and the last byte drops by 14. Only the field under test
    // can then cause a rejection, not the checksum.
    strBytes[511] = char(uint8_t(strBytes[511]) - nDelta);
    EXPECT_EQ(ImageOf(strBytes).IsHardDisk(), GetParam().bHardDisk);
}

INSTANTIATE_TEST_SUITE_P(Hdi, HdiHeaderTest, testing::ValuesIn(g_HeaderCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(Hdi, ShortFileIsNoHardDisk)
{
    const std::string strBytes = TwoPartitions().Bytes();
    // 1024 bytes are the header and one sector. That is enough for a hard disk even though the
    // partition table is cut off, so IsHardDisk does not depend on finding volumes.
    EXPECT_FALSE(ImageOf(strBytes.substr(0, 1023)).IsHardDisk());
    EXPECT_TRUE(ImageOf(strBytes.substr(0, 1024)).IsHardDisk());
}
} // namespace
