// fuzz/FuzzDiskImage.cpp: libFuzzer target: a buffer read as a BK disk image. Every volume is
// listed and every entry read; the model must be sound (parents are listed directories, paths
// end, an entry's bytes are the image's own bytes at its ranges and no more than its size).
// An input "PATCH" + n + patches takes synthetic image n (fuzz/DiskSeeds.cpp) and changes it,
// 4 bytes a patch: a 24-bit offset (modulo the size) and the new byte. Any other input is the
// image itself. Reads past the buffer are AddressSanitizer's to find.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "DiskSeeds.h"
#include "FuzzFail.h"
#include "disk/DiskImage.h"

namespace {
void CheckVolume(const CDiskImage& image, const CDiskVolume& volume)
{
    const std::vector<uint8_t>& bytes = image.Bytes();
    FuzzCheck(volume.nOffset <= bytes.size() && volume.nLength <= bytes.size() - volume.nOffset,
              "a volume lies outside the image");
    const CDiskCatalog& catalog = volume.catalog;
    const uint8_t nXor = volume.bInverted ? 0xFF : 0;
    for (size_t i = 0; i < catalog.entries.size(); ++i)
    {
        const CDiskEntry& entry = catalog.entries[i];
        WarningTexts(entry.nWarnings);
        if (!IsListed(entry.state))
            continue;
        if (entry.nParent >= 0)
        {
            FuzzCheck(size_t(entry.nParent) < catalog.entries.size(), "a parent out of the catalog");
            const CDiskEntry& parent = catalog.entries[size_t(entry.nParent)];
            FuzzCheck(parent.bDir && IsListed(parent.state), "a parent that is no listed directory");
        }
        FuzzCheck(EntryPath(catalog, i).size() <= catalog.entries.size(), "a path that loops");
        const std::vector<uint8_t> data = image.ReadEntry(volume, entry);
        size_t nAt = 0;
        for (const CByteRange& range : entry.data)
            for (uint64_t n = 0; n < range.nLength && nAt < data.size(); ++n, ++nAt)
                if (data[nAt] != uint8_t(bytes[volume.nOffset + range.nOffset + n] ^ nXor))
                    FuzzFail("an entry's byte is not the image's", entry.strName);
        FuzzCheck(nAt == data.size(), "an entry gave more bytes than its ranges");
        const uint64_t nMost = entry.bDir ? uint64_t(entry.nUnits) * catalog.layout.nUnitBytes
                                          : entry.nSize;
        FuzzCheck(data.size() <= nMost, "an entry gave more bytes than its size");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CDiskImage image;
    if (nSize >= 6 && std::memcmp(pData, "PATCH", 5) == 0)
    {
        const std::string strImage = PatchedSeed(pData, nSize);
        image.Assign(strImage.data(), strImage.size());
    }
    else
        image.Assign(pData, nSize);
    for (const CDiskVolume& volume : image.Volumes())
        CheckVolume(image, volume);
    return 0;
}
