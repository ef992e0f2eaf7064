// tests/disk/BoundsTest.cpp: images cut at every length and mutated at random still give a
// sound model and bytes that are the image's own; under -DSKRIB_SANITIZE=ON any read past the
// buffer is an AddressSanitizer report.
#include <gtest/gtest.h>

#include <functional>

#include "CatalogText.h"
#include "support/DiskImages.h"
#include "support/Random.h"

namespace {
// Four builders make small images that mix directories, deleted records, scattered chains and a
// partitioned disk. The two tests then damage them, one by cutting and one by changing bytes, and
// pass the result to CheckModel. It expects no particular listing, as damage may remove or alter
// anything; it checks what must hold for any input. Both tests run over the same table of
// builders, and the first also confirms that the undamaged image is recognized.
std::string MkDosImage()
{
    CMkDosImage image(40);
    const uint8_t nDir = image.AddDir("DIR");
    image.AddAoDosDir("AO", nDir);
    image.AddFile("A.VXT", SampleText("A", 700), 030000, nDir);
    image.Delete(image.AddFile("DEL", "d"));
    image.AddBad("BAD", 1);
    image.AddFile("B.TXT", SampleText("B", 1500));
    return image.Bytes();
}

std::string CsidosImage()
{
    CCsidosImage image(20);
    const uint8_t nDir = image.AddDir("DIR");
    image.AddFile("A", "VXT", SampleText("A", 700), 030000, nDir);
    image.Delete(image.AddFile("DEL", "", "d"));
    image.AddFile("B", "TXT", SampleText("B", 1500), 01000, 1, 0x80);
    return image.Bytes();
}

std::string AndosImage()
{
    CAndosImage image(40, 1);
    const int nDir = image.AddDir("DIR");
    image.AddFile("A", "VXT", SampleText("A", 700), 030000, nDir);
    // The chain runs backwards from 9 to 6, so the entry's ranges are not in disk order and
    // CheckModel has to follow them as listed.
    image.AddFileInClusters("B", "TXT", SampleText("B", 1500), 01000, {9, 6, 7});
    return image.Bytes();
}

std::string HdiImage()
{
    CHdiImage image(2, 2, 8);
    CMkDosImage mkdos(8);
    mkdos.SetFirstDataBlock(2);
    mkdos.AddFile("M", SampleText("M", 600));
    image.AddPartition(1, 8, mkdos.Bytes());
    CAndosImage andos(16, 1);
    andos.AddFile("N", "", SampleText("N", 1100));
    image.AddPartition(2, 16, andos.Bytes());
    // This partition has no contents and must yield no volume: the table expects two headings for
    // this disk.
    image.AddPartition(7, 8, "");   // past the disk's end
    return image.Bytes();
}

// What holds for any buffer: parents are listed directories, paths end, and an entry's bytes
// are the image's own bytes (un-inverted) at its ranges, never more than they cover.
void CheckModel(const CDiskImage& image)
{
    // The ASSERT macros need a function returning void and leave just this function, so the
    // caller's loop goes on to its next image.
    const std::vector<uint8_t>& bytes = image.Bytes();
    for (const CDiskVolume& volume : image.Volumes())
    {
        ASSERT_LE(volume.nOffset + volume.nLength, bytes.size());
        const CDiskCatalog& catalog = volume.catalog;
        for (size_t i = 0; i < catalog.entries.size(); ++i)
        {
            const CDiskEntry& entry = catalog.entries[i];
            // Deleted records, free space and the like carry no promises about parents or data, so
            // they are left out.
            if (!IsListed(entry.state))
                continue;
            // A negative parent stands for the root. The range check is an ASSERT because the next
            // lines index with the value.
            if (entry.nParent >= 0)
            {
                ASSERT_LT(size_t(entry.nParent), catalog.entries.size());
                EXPECT_TRUE(catalog.entries[size_t(entry.nParent)].bDir);
                EXPECT_TRUE(IsListed(catalog.entries[size_t(entry.nParent)].state));
            }
            // A path that visits no entry twice cannot be longer than the list of entries; a
            // parent loop would break this bound or never return.
            EXPECT_LE(EntryPath(catalog, i).size(), catalog.entries.size());
            const std::vector<uint8_t> data = image.ReadEntry(volume, entry);
            size_t nAt = 0;
            for (const CByteRange& range : entry.data)
            {
                // The walk ends with the ranges or the data, whichever is shorter. Ranges may
                // cover more than was read, such as the unused end of a cluster.
                for (uint64_t n = 0; n < range.nLength && nAt < data.size(); ++n, ++nAt)
                {
                    ASSERT_EQ(data[nAt], uint8_t(bytes[volume.nOffset + range.nOffset + n]
                                                 ^ (volume.bInverted ? 0xFF : 0)));
                }
            }
            // If the ranges ran out first, nAt stays below the size, and the surplus bytes came
            // from nowhere.
            EXPECT_EQ(nAt, data.size());
            // A directory is bounded by its units, a file by its stated size. The count is widened
            // before the multiplication so that a huge one from a damaged record does not wrap.
            EXPECT_LE(data.size(), entry.bDir ? uint64_t(entry.nUnits) * catalog.layout.nUnitBytes
                                              : entry.nSize);
        }
    }
}

// szVolumes describes the undamaged image; after a cut or a change the volumes may differ or be
// gone.
struct CBoundsCase { const char* szName; std::function<std::string()> build; const char* szVolumes; };

const CBoundsCase g_BoundsCases[] =   // {name, image, its volumes whole}
{
    {"MkDos", MkDosImage, "MK-DOS"}, {"Csidos", CsidosImage, "CSIDOS"},
    {"Andos", AndosImage, "ANDOS"}, {"Hdi", HdiImage, "#0 MK-DOS\n#1 ANDOS"},
};

class BoundsTest : public testing::TestWithParam<CBoundsCase> {};

TEST_P(BoundsTest, EveryCutIsReadInsideTheBuffer)
{
    const std::string strBytes = GetParam().build();
    // Without this check a builder whose image is not recognized would pass, since CheckModel has
    // nothing to look at when there are no volumes.
    ASSERT_EQ(VolumesText(ImageOf(strBytes)), GetParam().szVolumes);
    // Lengths go up one byte at a time to 6144, then by 61. As 61 does not divide 512, the later
    // cuts fall at changing places within a sector.
    for (size_t nCut = 0; nCut <= strBytes.size(); nCut += nCut < 6144 ? 1 : 61)
    {
        SCOPED_TRACE(nCut);
        CheckModel(ImageOf(strBytes.substr(0, nCut)));
    }
}

TEST_P(BoundsTest, MutatedImagesGiveASoundModel)
{
    const std::string strBytes = GetParam().build();
    // The fixed seed makes the runs repeatable, so the run number in a failure's trace leads back
    // to the same bytes.
    CRandom random(7);
    for (int nRun = 0; nRun < 3000; ++nRun)
    {
        // A fresh copy for each run keeps the damage to between one and eight changes instead of
        // letting it pile up.
        std::string strMutated = strBytes;
        // Most changes go to the first 4 KiB, where the headers and catalogs lie.
        for (uint32_t n = random.Next(8) + 1; n > 0; --n)
        {
            // Three draws in four pick from the first 4096 bytes, so a builder's image must be at
            // least that long; the fourth picks from the whole image.
            const size_t nAt = random.Next(4) ? random.Next(4096) : random.Next(uint32_t(strBytes.size()));
            // Two changes in three write a random byte; the others flip the top bit, so 0x01
            // becomes 0x81 and the low bits survive.
            strMutated[nAt] = char(random.Next(3) ? random.Next(256) : uint8_t(strMutated[nAt]) ^ 0x80);
        }
        SCOPED_TRACE(nRun);
        CheckModel(ImageOf(strMutated));
    }
}

INSTANTIATE_TEST_SUITE_P(Disk, BoundsTest, testing::ValuesIn(g_BoundsCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
