// disk/EmptyImages.cpp: new empty data disks of each file system, laid out as real disks of it
// are (disk/MkDos.md, Csidos.md, Andos.md: "An empty disk").
#include <algorithm>

#include "disk/MkDosRecords.h"
#include "disk/VolumeWriter.h"
#include "disk/WriteCommon.h"

namespace {
const uint64_t CSIDOS_HEAD = 2 * 512;     // block 2: the head of the catalog
const uint32_t CSIDOS_FIRST_DATA = 10;

bool MakeMkDosImage(uint32_t nBlocks, const std::vector<uint8_t>& boot,
                    std::vector<uint8_t>& image, std::string& strReason)
{
    const uint32_t nFirstData = 20;   // 0o24, as MK-DOS formats its disks
    if (nBlocks <= nFirstData || nBlocks > 0xFFFF)
    {
        strReason = "an MK-DOS disk holds 11 to 32,767 KB";
        return false;
    }
    if (boot.size() > 512)
    {
        strReason = "a boot block of " + Thousands(boot.size())
                    + " bytes is larger than the 512 bytes of block 0";
        return false;
    }
    image.assign(nBlocks * 512ull, 0);
    std::copy(boot.begin(), boot.end(), image.begin());
    // Block 0's words: no entries, no blocks in use, the signature, MK-DOS as the writer, the
    // size, the first data block; then the free-space record: a zero name, the whole data area.
    SetWord(image, mkdos::COUNT_WORD, 0);
    SetWord(image, mkdos::USED_WORD, 0);
    SetWord(image, 0x100, 0xA72E);   // 0o123456
    SetWord(image, 0x102, 0x5318);   // 0o51414
    SetWord(image, 0x136, uint16_t(nBlocks));
    SetWord(image, 0x138, uint16_t(nFirstData));
    std::fill(image.begin() + long(mkdos::CATALOG), image.begin() + long(mkdos::CATALOG + mkdos::RECORD), 0);
    SetWord(image, mkdos::CATALOG + 16, uint16_t(nFirstData));
    SetWord(image, mkdos::CATALOG + 18, uint16_t(nBlocks - nFirstData));
    return true;
}

bool MakeCsidosImage(uint32_t nBlocks, const std::vector<uint8_t>& boot,
                     std::vector<uint8_t>& image, std::string& strReason)
{
    if (nBlocks <= CSIDOS_FIRST_DATA || nBlocks > 0xFFFF)
    {
        strReason = "a CSIDOS disk holds 6 to 32,767 KB";
        return false;
    }
    if (boot.size() > CSIDOS_HEAD)
    {
        strReason = "a boot area of " + Thousands(boot.size())
                    + " bytes is larger than the 1,024 bytes of blocks 0 and 1";
        return false;
    }
    image.assign(nBlocks * 512ull, 0);
    std::copy(boot.begin(), boot.end(), image.begin());
    // Block 2: its number, the volume size, 0o123123 three times, a zero word; blocks 3..9 their
    // numbers; one free-space record holding every data block.
    image[CSIDOS_HEAD] = 2;
    SetWord(image, CSIDOS_HEAD + 2, uint16_t(nBlocks));
    for (uint64_t n = 4; n <= 8; n += 2)
        SetWord(image, CSIDOS_HEAD + n, 0xA653);
    for (uint32_t nBlock = 3; nBlock < CSIDOS_FIRST_DATA; ++nBlock)
        image[nBlock * 512ull] = uint8_t(nBlock);
    const uint64_t nSlot = CSIDOS_HEAD + 12;   // the first record
    image[nSlot] = 0xFE;   // the free-space record
    image[nSlot + 13] = 0x80;
    SetWord(image, nSlot + 14, uint16_t(CSIDOS_FIRST_DATA));
    SetWord(image, nSlot + 18, uint16_t(nBlocks - CSIDOS_FIRST_DATA));
    return true;
}

bool MakeAndosImage(uint32_t nSectors, const std::vector<uint8_t>& boot,
                    std::vector<uint8_t>& image, std::string& strReason)
{
    // As ANDOS formats an 800 KB floppy: 1 reserved sector, 2 FATs, 112 root records (7
    // sectors), clusters of 4 sectors; larger disks take larger clusters to stay below the
    // 4,085 clusters of FAT12.
    const uint32_t nRootSectors = 7;
    uint32_t nPerCluster = 4, nPerFat = 1, nClusters = 0;
    for (;;)
    {
        const uint32_t nOverhead = 1 + 2 * nPerFat + nRootSectors;
        nClusters = nSectors > nOverhead ? (nSectors - nOverhead) / nPerCluster : 0;
        const uint32_t nNeedFat = ((nClusters + 2) * 3 / 2 + 1 + 511) / 512;
        if (nClusters > 4084 && nPerCluster < 128)
            nPerCluster *= 2;
        else if (nNeedFat > nPerFat)
            ++nPerFat;
        else
            break;
    }
    if (nClusters < 1 || nClusters > 4084)
    {
        strReason = "an ANDOS disk holds 7 to 32,767 KB";
        return false;
    }
    if (boot.size() > 512)
    {
        strReason = "a boot sector of " + Thousands(boot.size()) + " bytes is larger than 512 bytes";
        return false;
    }
    image.assign(nSectors * 512ull, 0);
    std::copy(boot.begin(), boot.end(), image.begin());
    if (boot.empty())
        SetField(image, 3, " ANDOS", 8);   // the OEM name, as ANDOS writes it after EB 01 90
    SetWord(image, 0x0B, 512);
    image[0x0D] = uint8_t(nPerCluster);
    SetWord(image, 0x0E, 1);
    image[0x10] = 2;
    SetWord(image, 0x11, 112);
    SetWord(image, 0x13, uint16_t(nSectors));
    image[0x15] = 0xF9;
    SetWord(image, 0x16, uint16_t(nPerFat));
    SetWord(image, 0x18, 10);   // sectors per track and heads of the BK's floppy
    SetWord(image, 0x1A, 2);
    std::fill(image.begin() + 0x1C, image.begin() + 0x3E, 0);
    image[0x26] = 0x29;         // the label, serial number and type below are present
    SetField(image, 0x2B, "NO NAME", 11);
    SetField(image, 0x36, "FAT12", 8);
    for (uint32_t nCopy = 0; nCopy < 2; ++nCopy)
    {
        const size_t nFat = 512 + nCopy * nPerFat * 512ull;
        image[nFat] = 0xF9;    // the media byte, then FF FF
        image[nFat + 1] = 0xFF;
        image[nFat + 2] = 0xFF;
    }
    return true;
}
} // namespace

bool MakeImage(EFileSystem fs, uint32_t nKilobytes, const std::vector<uint8_t>& boot,
               std::vector<uint8_t>& image, std::string& strReason)
{
    image.clear();
    if (nKilobytes == 0 || nKilobytes > 65535 / 2)
    {
        strReason = "a BK disk holds up to 32,767 KB";
        return false;
    }
    switch (fs)
    {
    case EFileSystem::Csidos: return MakeCsidosImage(nKilobytes * 2, boot, image, strReason);
    case EFileSystem::Andos:  return MakeAndosImage(nKilobytes * 2, boot, image, strReason);
    case EFileSystem::MkDos:  break;
    }
    return MakeMkDosImage(nKilobytes * 2, boot, image, strReason);
}
