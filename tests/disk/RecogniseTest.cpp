// tests/disk/RecogniseTest.cpp: which file system a buffer holds, in the order that keeps them
// apart; buffers that hold none; opening image files.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <unistd.h>

#include "CatalogText.h"
#include "support/DiskImages.h"
#include "support/Random.h"
#include "support/TempDir.h"

namespace {
// These three take no arguments, so the table below can use them directly as build functions as
// well as patch what they return.
std::string MkDos() { CMkDosImage image(40); image.AddFile("A", "a"); return image.Bytes(); }
std::string Csidos() { CCsidosImage image(20); image.AddFile("A", "", "a"); return image.Bytes(); }
std::string Andos() { CAndosImage image(64); image.AddFile("A", "", "a"); return image.Bytes(); }

std::string RandomBytes(uint32_t nSeed, size_t nLength)
{
    CRandom random(nSeed);
    std::string str(nLength, '\0');
    for (char& ch : str)
        ch = char(random.Next(256));
    return str;
}

// The image is taken by value, so calls can be nested to patch two places, as AndosNeitherName
// does.
std::string Patched(std::string strBytes, size_t nOffset, const std::string& strPatch)
{
    PutBytes(strBytes, nOffset, strPatch);
    return strBytes;
}

struct CRecogniseCase { const char* szName; std::function<std::string()> build; const char* szVolumes; };

// Many rows change a single field of a good image, so a failure points at one check. Words are
// little-endian: 00 01 at 0x0B is a sector of 256 bytes, and 71 00 at 0x11 is 113 root entries,
// one more than 7 * 16. Patches with a zero byte need an explicit length, because a plain literal
// would end there.
const CRecogniseCase g_RecogniseCases[] =   // {name, image, volumes}
{
    {"MkDosFloppy",   MkDos,  "MK-DOS"},
    {"CsidosFloppy",  Csidos, "CSIDOS"},
    {"AndosFloppy",   Andos,  "ANDOS"},
    // CSIDOS and ANDOS are tested before the one word of MK-DOS.
    {"CsidosBeforeMkDosSignature", [] { return Patched(Csidos(), 0400, "\x2E\xA7"); }, "CSIDOS"},
    {"AndosBeforeMkDosSignature",  [] { return Patched(Andos(), 0400, "\x2E\xA7"); },  "ANDOS"},
    {"CsidosNeedsBothSignatureWords", [] { return Patched(Csidos(), 0x406, "\x53\xA5"); }, ""},
    {"CsidosNeedsBlockNumber",     [] { return Patched(Csidos(), 0x400, "\x03"); },    ""},
    {"CsidosThirdWordFree",        [] { return Patched(Csidos(), 0x408, "\x54\xA6"); }, "CSIDOS"},
    {"AndosSectorSize256",         [] { return Patched(Andos(), 0x0B, std::string("\x00\x01", 2)); }, ""},
    {"AndosClusterNotPowerOfTwo",  [] { return Patched(Andos(), 0x0D, "\x03"); }, ""},
    {"AndosClusterZero",           [] { return Patched(Andos(), 0x0D, std::string(1, '\0')); }, ""},
    {"AndosNoReservedSector",      [] { return Patched(Andos(), 0x0E, std::string(2, '\0')); }, ""},
    {"AndosThreeFats",             [] { return Patched(Andos(), 0x10, "\x03"); }, ""},
    {"AndosRootZero",              [] { return Patched(Andos(), 0x11, std::string(2, '\0')); }, ""},
    {"AndosRootNotMultipleOf16",   [] { return Patched(Andos(), 0x11, std::string("\x71\x00", 2)); }, ""},
    {"AndosTotalZero",             [] { return Patched(Andos(), 0x13, std::string(2, '\0')); }, ""},
    {"AndosMediaBelowF0",          [] { return Patched(Andos(), 0x15, "\xEF"); }, ""},
    {"AndosFatSizeZero",           [] { return Patched(Andos(), 0x16, std::string(2, '\0')); }, ""},
    {"AndosNeitherName", [] { return Patched(Patched(Andos(), 3, "MSDOS5.0"), 0x36, "FAT16   "); }, ""},
    {"MkDosSignatureOnly", [] { return Patched(std::string(1024, '\0'), 0400, "\x2E\xA7"); }, "MK-DOS"},
    {"BootOnlyFloppy", [] {
         // The boot bytes cover 4 + 200 = 204 bytes and end before 0400 (256), so the MK-DOS
         // signature word stays zero.
         const std::string strBoot = std::string("\xA0\x00\x22\x01", 4) + RandomBytes(7, 200);
         return Patched(std::string(819200, '\0'), 0, strBoot); },
     ""},
    {"Zeros819200",   [] { return std::string(819200, '\0'); }, ""},
    {"TextFile",      [] { return SampleText("Just a text, not a disk.", 3000); }, ""},
    {"RandomBytes",   [] { return RandomBytes(1, 1100); }, ""},
    {"Empty",         [] { return std::string(); }, ""},
    {"OneByte",       [] { return std::string(1, '\x02'); }, ""},
    {"SignatureCutInHalf", [] { return MkDos().substr(0, 0401); }, ""},
};

class RecogniseTest : public testing::TestWithParam<CRecogniseCase> {};

TEST_P(RecogniseTest, FindsExpectedVolumes)
{
    const CDiskImage image = ImageOf(GetParam().build());
    EXPECT_EQ(VolumesText(image), GetParam().szVolumes);
    // A buffer counts as a disk image exactly when a volume was found in it, so an empty szVolumes
    // means false here.
    EXPECT_EQ(image.IsBKDiskImage(), *GetParam().szVolumes != '\0');
    EXPECT_FALSE(image.IsHardDisk());
}

INSTANTIATE_TEST_SUITE_P(Disk, RecogniseTest, testing::ValuesIn(g_RecogniseCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(Recognise, RandomBuffersAreNoImages)   // 2000 buffers of 1100 bytes, as the real-disk survey
{
    // One 16-bit signature word matches random bytes once in 65536, or about 3 times in 100 for
    // 2000 buffers. Fixed seeds keep the outcome the same on each run.
    for (uint32_t nSeed = 0; nSeed < 2000; ++nSeed)
        EXPECT_FALSE(ImageOf(RandomBytes(nSeed, 1100)).IsBKDiskImage()) << nSeed;
}

TEST(Recognise, FloppyIsPartitionZero)
{
    const CDiskImage image = ImageOf(MkDos());
    ASSERT_EQ(image.Volumes().size(), 1u);
    // A floppy is one partition 0 over the whole file, though VolumesText prints no number for it.
    EXPECT_EQ(image.Volumes()[0].nPartition, 0);
    EXPECT_EQ(image.Volumes()[0].nOffset, 0u);
    EXPECT_EQ(image.Volumes()[0].nLength, 40u * 512);
    EXPECT_FALSE(image.Volumes()[0].bInverted);
}

TEST(DiskImageOpen, ReadsTheWholeFile)
{
    CTempDir dir;
    const std::string strBytes = Andos();
    ASSERT_TRUE(WriteFileBytes(dir / "disk", strBytes));
    CDiskImage image;
    ASSERT_TRUE(image.Open(dir / "disk"));
    EXPECT_EQ(image.Errno(), 0);
    EXPECT_EQ(std::string(image.Data(), image.Data() + image.Size()), strBytes);
    EXPECT_EQ(VolumesText(image), "ANDOS");
    EXPECT_EQ(ReadPath(image, 0, "A"), "a");
    // The order matters: the copy is made before TakeBytes, which leaves image without volumes.
    // The copy must still read the file afterwards, so its bytes may not be freed or moved away
    // under it.
    const CDiskImage copy = image;   // shares the file's bytes
    EXPECT_EQ(ReadPath(copy, 0, "A"), "a");
    const std::vector<uint8_t> taken = image.TakeBytes();
    EXPECT_EQ(std::string(taken.begin(), taken.end()), strBytes);
    EXPECT_FALSE(image.IsBKDiskImage());
    EXPECT_EQ(ReadPath(copy, 0, "A"), "a");
}

// A regular file and a pipe, whole or cut at any length (inside a page, at one's end, past it),
// give what the same bytes in memory give, and nothing beyond the length.
TEST(DiskImageOpen, RegularFileAndPipeReadAsBytesInMemory)
{
    std::string strWhole;
    {
        CAndosImage builder(64);
        builder.AddFile("A", "", std::string(5000, 'a'));
        strWhole = builder.Bytes();
    }
    CTempDir dir;
    // With pages of 4096 bytes these are one full page, one byte more, and two lengths that end
    // inside a page.
    for (const size_t nLength : {strWhole.size(), size_t(4096), size_t(4097), size_t(12345), size_t(20001)})
    {
        const std::string strBytes = strWhole.substr(0, nLength);
        const CDiskImage inMemory = ImageOf(strBytes);
        ASSERT_TRUE(WriteFileBytes(dir / "disk", strBytes));
        CDiskImage regular;
        ASSERT_TRUE(regular.Open(dir / "disk")) << nLength;
        // A regular file is reached through Data() and Size(), and the vector from Bytes() stays
        // empty.
        EXPECT_TRUE(regular.Bytes().empty());
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Everything is written before anyone reads, so it must fit in the pipe's buffer or write
        // would block. A 64-block image fits the usual 64 KiB of Linux.
        ASSERT_EQ(write(fds[1], strBytes.data(), strBytes.size()), ssize_t(strBytes.size()));
        // With the write end left open, the reader would wait for more data and never see the end.
        close(fds[1]);
        CDiskImage piped;
        // Open takes a path, so the pipe is named through /proc, which ties the test to Linux.
        // fds[0] must stay open until Open returns, and is closed before the assertion so that a
        // failure does not leak it.
        const bool bPiped = piped.Open("/proc/self/fd/" + std::to_string(fds[0]));
        close(fds[0]);
        ASSERT_TRUE(bPiped) << nLength;
        for (const CDiskImage* pImage : {&regular, &piped})
        {
            EXPECT_EQ(std::string(pImage->Data(), pImage->Data() + pImage->Size()), strBytes) << nLength;
            EXPECT_EQ(VolumesText(*pImage), VolumesText(inMemory)) << nLength;
            EXPECT_EQ(ReadPath(*pImage, 0, "A"), ReadPath(inMemory, 0, "A")) << nLength;
        }
    }
}

TEST(DiskImageOpen, NoImageIsReadWithoutVolumes)
{
    CTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "text", "plain text\n"));
    CDiskImage image;
    // Open succeeds when the file can be read. Whether it holds a disk is a separate question for
    // IsBKDiskImage.
    EXPECT_TRUE(image.Open(dir / "text"));
    EXPECT_FALSE(image.IsBKDiskImage());
}

TEST(DiskImageOpen, FailuresKeepErrno)
{
    CTempDir dir;
    CDiskImage image;
    EXPECT_FALSE(image.Open(dir / "missing"));
    EXPECT_EQ(image.Errno(), ENOENT);
    // The same object is used again, so EISDIR must replace the ENOENT of the first failure.
    EXPECT_FALSE(image.Open(dir.Path()));
    EXPECT_EQ(image.Errno(), EISDIR);
    EXPECT_FALSE(image.IsBKDiskImage());
}

TEST(DiskImageOpen, AnotherOpenForgetsTheFirstImage)
{
    CTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "disk", MkDos()));
    CDiskImage image;
    ASSERT_TRUE(image.Open(dir / "disk"));
    // A failed Open must not leave the earlier volumes behind, or a caller would go on working
    // with the wrong disk.
    EXPECT_FALSE(image.Open(dir / "missing"));
    EXPECT_FALSE(image.IsBKDiskImage());
    EXPECT_TRUE(image.Bytes().empty());
}
} // namespace
