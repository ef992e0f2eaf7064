// tests/disk/WriteImageTest.cpp: what the writers share: hard-disk partitions written in place,
// empty images made then written then listed, the read-back check finding what it must, and
// requests that name no volume.
#include <gtest/gtest.h>

#include "CatalogText.h"
#include "WriteHarness.h"
#include "support/DiskImages.h"

namespace {
// At 1,500 bytes the text fills two 512-byte blocks and part of a third, so a write has to get
// both a run of blocks and a partly used last block right.
const std::string g_strText = SampleText("README.VXT", 1500);

// #0 an MK-DOS volume at track 1, #1 an ANDOS volume at track 3, 50 sectors each.
CHdiImage TwoPartitions()
{
    // The order of the AddPartition calls gives the volume numbers the tests pass to OnPartition:
    // MK-DOS first as 0, ANDOS second as 1.
    CHdiImage image(4, 2, 32);
    CMkDosImage mkdos(50);
    mkdos.AddFile("M.TXT", SampleText("M", 600));
    image.AddPartition(1, 50, mkdos.Bytes());
    CAndosImage andos(50, 1);
    // 1,100 bytes need three clusters of one sector each, which is why N.TXT holds clusters 2-4
    // and the next free one is 5.
    andos.AddFile("N", "TXT", SampleText("N", 1100));
    image.AddPartition(3, 50, andos.Bytes());
    return image;
}

// Writes through partition 1 and compares the image in three parts: the bytes before the partition
// and those after it must be untouched, and the partition itself must list and hold the new file.
TEST(HdiWrite, OnlyThePartitionWrittenChanges)
{
    const CHdiImage hdi = TwoPartitions();
    const std::string strBefore = hdi.Bytes();
    const CWriteRun run = RunWrites(strBefore, {OnPartition(Put("DOCS/README.VXT", g_strText), 1)});
    ASSERT_EQ(run.strOutcomes, "added");
    EXPECT_EQ(run.strVerify, "");
    // The sizes must agree before the slices below are compared: substr throws when its start lies
    // past the end of the string.
    ASSERT_EQ(run.strAfter.size(), strBefore.size());
    const size_t nPart1 = hdi.PartitionOffset(1);
    EXPECT_EQ(run.strAfter.substr(0, nPart1), strBefore.substr(0, nPart1));   // header, #0
    EXPECT_EQ(run.strAfter.substr(nPart1 + 50 * 512), strBefore.substr(nPart1 + 50 * 512));
    const CDiskImage image = ImageOf(run.strAfter);
    ASSERT_EQ(VolumesText(image), "#0 MK-DOS\n#1 ANDOS");
    EXPECT_EQ(CatalogText(image.Volumes()[1]),
              "N.TXT\t1100\t001000\tfile\nDOCS\t0\t000000\tdir\nDOCS/README.VXT\t1500\t001000\tfile\n");
    EXPECT_EQ(ReadPath(image, 1, "DOCS/README.VXT"), g_strText);
    // Stored inverted: N.TXT takes clusters 2-4 (sectors 12-14), DOCS 5, the text 6-8.
    const size_t nData = nPart1 + 16 * 512;
    // The complement is computed as an int, so the cast back to uint8_t is needed to drop the high
    // bits: 'A', 0x41, must be stored as 0xBE. The text starts at sector 16 because cluster 2 is
    // sector 12 and cluster 6 lies four further on.
    for (size_t i = 0; i < g_strText.size(); ++i)
        ASSERT_EQ(uint8_t(run.strAfter[nData + i]), uint8_t(~g_strText[i])) << i;
}

// The same image written through its other volume, so that both file systems are covered inside a
// partition.
TEST(HdiWrite, MkDosPartitionToo)
{
    const CWriteRun run = RunWrites(TwoPartitions().Bytes(), {OnPartition(Put("T.VXT", "t"), 0)});
    EXPECT_EQ(run.strOutcomes, "added");
    EXPECT_EQ(run.strVerify, "");
    EXPECT_EQ(ReadPath(ImageOf(run.strAfter), 0, "T.VXT"), "t");
}

// A disk cut inside partition 1 grows to that partition's end with bytes that read as zero.
TEST(HdiWrite, CutPartitionGrowsToItsEnd)
{
    CHdiImage hdi = TwoPartitions();
    // Only 20 of the partition's 50 sectors remain. N.TXT ends at sector 14, so at most five free
    // sectors lie before the cut, while the 5,000 bytes written below need ten: the file has to
    // pass the old end of the image.
    hdi.SetImageSize(hdi.PartitionOffset(1) + 20 * 512);
    const CWriteRun run = RunWrites(hdi.Bytes(), {OnPartition(Put("LATE.TXT", std::string(5000, 'l')), 1)});
    ASSERT_EQ(run.strOutcomes, "added");
    EXPECT_EQ(run.strVerify, "");
    // Growth goes to the end of the partition, not just to the end of the file.
    EXPECT_EQ(run.strAfter.size(), hdi.PartitionOffset(1) + 50 * 512);
    // The disk is stored inverted, so a byte that reads as zero is 0xFF in the image.
    EXPECT_EQ(uint8_t(run.strAfter.back()), 0xFF);
}

// Both refusals arrive as the outcome text of the request: a volume number beyond the two present,
// and bytes that are not recognised as a disk at all.
TEST(HdiWrite, NoSuchPartition)
{
    const CWriteRun run = RunWrites(TwoPartitions().Bytes(), {OnPartition(Put("T.VXT", "t"), 5)});
    EXPECT_EQ(run.strOutcomes, "no volume #5 in the image");
    const CWriteRun none = RunWrites(std::string(4096, 'x'), {Put("T.VXT", "t")});
    EXPECT_EQ(none.strOutcomes, "not a BK disk image");
}

// One row of the suite: the file system to make, the text VolumesText must give for it, and the
// image size in bytes (800 * 1024 = 819,200). A lone volume is listed by its bare name, without
// the "#0" a partitioned disk gets.
struct CMakeCase { EFileSystem fs; const char* szName; size_t nSize; };

class MakeImageTest : public testing::TestWithParam<CMakeCase> {};

// An empty disk of 800 KB: recognised, nothing listed; then written, listed and read back.
TEST_P(MakeImageTest, MakeThenWriteThenList)
{
    std::vector<uint8_t> image;
    std::string strReason;
    ASSERT_TRUE(MakeImage(GetParam().fs, 800, {}, image, strReason)) << strReason;
    EXPECT_EQ(image.size(), GetParam().nSize);
    const std::string strEmpty = Bytes(image);
    ASSERT_EQ(VolumesText(ImageOf(strEmpty)), GetParam().szName);
    EXPECT_EQ(CatalogAfter(strEmpty), "");
    // The first request states its load address and the second leaves the default 01000; the
    // catalog lines checked below must show 030000 and 001000. The second also needs DOCS to be
    // created on the empty disk.
    const CWriteRun run = RunWrites(strEmpty, {Put("README.VXT", g_strText, 030000),
                                               Put("DOCS/\xF0\xF2\xE9\xF7\xE5\xF4.VXT", "r")});
    EXPECT_EQ(run.strOutcomes, "added; added");
    EXPECT_EQ(run.strVerify, "");
    const std::string strCatalog = CatalogAfter(run.strAfter);
    // Searching for single lines leaves the order of the catalog and the line of DOCS itself open,
    // as these may differ between the three file systems.
    EXPECT_NE(strCatalog.find("README.VXT\t1500\t030000\tfile\n"), std::string::npos) << strCatalog;
    EXPECT_NE(strCatalog.find("DOCS/\xF0\xF2\xE9\xF7\xE5\xF4.VXT\t1\t001000\tfile\n"), std::string::npos);
    EXPECT_EQ(ReadPath(ImageOf(run.strAfter), 0, "README.VXT"), g_strText);
}

// GoogleTest accepts only letters, digits and underscores in these names, so "MK-DOS" with its
// hyphen is replaced by "MkDos".
INSTANTIATE_TEST_SUITE_P(Make, MakeImageTest,
                         testing::Values(CMakeCase{EFileSystem::MkDos, "MK-DOS", 819200},
                                         CMakeCase{EFileSystem::Csidos, "CSIDOS", 819200},
                                         CMakeCase{EFileSystem::Andos, "ANDOS", 819200}),
                         [](const auto& info) { return std::string(FileSystemName(info.param.fs)).substr(0, 2) == "MK"
                                                    ? std::string("MkDos") : std::string(FileSystemName(info.param.fs)); });

// The layouts as real disks hold them.
TEST(MakeImage, LayoutOfEachFileSystem)
{
    std::vector<uint8_t> image;
    std::string strReason;
    ASSERT_TRUE(MakeImage(EFileSystem::MkDos, 800, {}, image, strReason));
    const std::string strMk = Bytes(image);
    // Offsets are octal (0400 is byte 256) and words lie low byte first: 0o123456 is 0xA72E,
    // stored as 2E A7. The explicit lengths here and below keep zero bytes inside the literals
    // from ending the strings.
    EXPECT_EQ(strMk.substr(0400, 4), std::string("\x2E\xA7\x18\x53", 4));   // 0o123456, 0o51414
    EXPECT_EQ(strMk.substr(0466, 4), std::string("\x40\x06\x14\x00", 4));   // 1600, 20
    // With no files, the first 24-byte record of the catalog is the free record: it starts at
    // block 20 and covers 1600 - 20 = 1580 blocks.
    EXPECT_EQ(strMk.substr(0500, 24), std::string(16, '\0') + std::string("\x14\x00\x2C\x06", 4)
                                          + std::string(4, '\0'));         // free: 20, 1580

    ASSERT_TRUE(MakeImage(EFileSystem::Csidos, 800, {}, image, strReason));
    const std::string strCs = Bytes(image);
    EXPECT_EQ(strCs.substr(1024, 12), std::string("\x02\x00\x40\x06\x53\xA6\x53\xA6\x53\xA6\x00\x00", 12));
    // Continues right after the 12 bytes checked above (1024 + 12 = 1036). The words 0x000A and
    // 0x0636 are 10 and 1590, together the 1600 blocks of the disk; block 10 follows the numbered
    // blocks 3-9 checked next.
    EXPECT_EQ(strCs.substr(1036, 20), std::string("\xFE", 1) + std::string(12, '\0')
                                          + std::string("\x80\x0A\x00\x00\x00\x36\x06", 7));
    for (int nBlock = 3; nBlock <= 9; ++nBlock)
        EXPECT_EQ(int(strCs[size_t(nBlock) * 512]), nBlock);

    ASSERT_TRUE(MakeImage(EFileSystem::Andos, 800, {}, image, strReason));
    const std::string strAn = Bytes(image);
    EXPECT_EQ(strAn.substr(3, 8), " ANDOS  ");
    // The FAT parameter block: 512 bytes a sector, 4 sectors a cluster, 1 reserved sector, 2 FATs,
    // 112 root entries, 1600 sectors, media byte 0xF9, 2 sectors a FAT.
    EXPECT_EQ(strAn.substr(0x0B, 0x18 - 0x0B),
              std::string("\x00\x02\x04\x01\x00\x02\x70\x00\x40\x06\xF9\x02\x00", 13));
    EXPECT_EQ(strAn.substr(0x36, 8), "FAT12   ");
    // The first FAT follows the one reserved sector and the second lies two sectors later, at
    // sector 3. Each opens with the media byte and set bits, the two reserved FAT12 entries.
    EXPECT_EQ(strAn.substr(512, 3), "\xF9\xFF\xFF");
    EXPECT_EQ(strAn.substr(3 * 512, 3), "\xF9\xFF\xFF");
}

TEST(MakeImage, BootBytesAndRefusals)
{
    std::vector<uint8_t> image;
    std::string strReason;
    // A non-zero filler shows which bytes of block 0 come from the boot block and which MakeImage
    // writes over it.
    const std::vector<uint8_t> boot(512, 0x77);
    ASSERT_TRUE(MakeImage(EFileSystem::MkDos, 800, boot, image, strReason));
    EXPECT_EQ(image[0], 0x77);
    EXPECT_EQ(image[0x17], 0x77);      // up to word 0o030
    EXPECT_EQ(image[0x18], 0);         // the count word
    ASSERT_TRUE(MakeImage(EFileSystem::Andos, 800, boot, image, strReason));
    EXPECT_EQ(image[3], 0x77);         // its own OEM name stays
    EXPECT_EQ(image[0x0D], 4);         // the parameters are the disk's
    EXPECT_EQ(image[0x1FF], 0x77);
    // The boot bytes have replaced the " ANDOS  " name at offset 3, so the disk must be recognised
    // without it.
    EXPECT_EQ(VolumesText(ImageOf(Bytes(image))), "ANDOS");
    EXPECT_FALSE(MakeImage(EFileSystem::MkDos, 800, std::vector<uint8_t>(513), image, strReason));
    EXPECT_EQ(strReason, "a boot block of 513 bytes is larger than the 512 bytes of block 0");
    // 5 KB is 10 blocks, fewer than the 20 that lie before the data of an MK-DOS disk.
    EXPECT_FALSE(MakeImage(EFileSystem::MkDos, 5, {}, image, strReason));
    EXPECT_EQ(strReason, "an MK-DOS disk holds 11 to 32,767 KB");
    // The upper limit keeps the block count within a 16-bit word: 32,767 KB is 65,534 blocks, one
    // KB more would be 65,536.
    EXPECT_FALSE(MakeImage(EFileSystem::Csidos, 40000, {}, image, strReason));
    EXPECT_EQ(strReason, "a BK disk holds up to 32,767 KB");
}

// The check finds each kind of damage a faulty writer could do.
TEST(VerifyWrite, FindsEveryDifference)
{
    CMkDosImage mkdos(40);
    mkdos.AddFile("OTHER.TXT", SampleText("OTHER", 600));
    const std::vector<uint8_t> before = Vector(mkdos.Bytes());
    CImageWriter writer(before);
    ASSERT_EQ(writer.Put(Put("NEW.TXT", "new text")).outcome, EPutOutcome::Added);
    const std::vector<uint8_t> after = writer.Bytes();
    // The undamaged pair must pass first, or the messages below could not be put down to the
    // damage made. Each case then starts from a fresh copy of the image or of the written list.
    ASSERT_EQ(VerifyWrite(before, after, writer.Written()), "");

    std::vector<uint8_t> bad = after;
    // OTHER.TXT is not in the written list, so it is held against its old bytes; NEW.TXT below is
    // held against the data of its request.
    bad[20 * 512 + 5] ^= 1;   // OTHER.TXT, block 20
    EXPECT_EQ(VerifyWrite(before, bad, writer.Written()), "#0 OTHER.TXT changed");
    bad = after;
    bad[22 * 512] ^= 1;       // NEW.TXT, block 22
    EXPECT_EQ(VerifyWrite(before, bad, writer.Written()), "#0 NEW.TXT does not read back as written");
    bad = after;
    bad[2] ^= 1;              // the boot code
    EXPECT_EQ(VerifyWrite(before, bad, writer.Written()),
              "byte 2 changed outside the catalog and the written files");
    bad = after;
    bad[30 * 512] ^= 1;       // a free block
    EXPECT_EQ(VerifyWrite(before, bad, writer.Written()),
              "byte 15360 changed outside the catalog and the written files");
    std::vector<CWrittenFile> written = writer.Written();
    // From here the list is altered instead of the image: the file was put with the default 01000,
    // so the address claimed no longer matches the catalog.
    written[0].nLoad = 030000;
    EXPECT_EQ(VerifyWrite(before, after, written), "#0 NEW.TXT has another load address");
    written = writer.Written();
    // NEW.TXT is now unlisted as well, yet the missing GONE.TXT is what gets reported.
    written[0].path = {"GONE.TXT"};
    EXPECT_EQ(VerifyWrite(before, after, written), "#0 GONE.TXT is not in the new catalog");
    EXPECT_EQ(VerifyWrite(before, after, {}), "#0 NEW.TXT appeared");
    // With the images swapped, NEW.TXT is in the old one and absent from the new.
    EXPECT_EQ(VerifyWrite(after, before, {}), "#0 NEW.TXT is gone");
}

// Two entries under one path (found by fuzzing: names that end at a zero byte): a write of
// another file passes, and each of the two is still checked against its own old bytes.
TEST(VerifyWrite, TellsEntriesOfOnePathApartByTheirOrder)
{
    CMkDosImage mkdos(40);
    mkdos.AddFile("TWIN.TXT", SampleText("TWIN1", 600));   // blocks 20-21
    mkdos.AddFile("TWIN.TXT", SampleText("TWIN2", 100));   // block 22
    const std::vector<uint8_t> before = Vector(mkdos.Bytes());
    CImageWriter writer(before);
    ASSERT_EQ(writer.Put(Put("NEW.TXT", "new text")).outcome, EPutOutcome::Added);
    const std::vector<uint8_t> after = writer.Bytes();
    // Looking up old files by path alone would compare one twin with the other's bytes and report
    // a change here.
    EXPECT_EQ(VerifyWrite(before, after, writer.Written()), "");
    std::vector<uint8_t> bad = after;
    // Byte 5 lies within the 100 bytes of the second twin; a check that stopped at the first entry
    // of the path would miss it.
    bad[22 * 512 + 5] ^= 1;   // the second TWIN.TXT
    EXPECT_EQ(VerifyWrite(before, bad, writer.Written()), "#0 TWIN.TXT changed");
}
} // namespace
