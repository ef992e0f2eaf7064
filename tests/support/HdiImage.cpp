// tests/support/HdiImage.cpp: lays out a hard-disk image: an ATA IDENTIFY header that sums to
// zero, the partition table at the end of data sector 7, the volumes, all data inverted.
#include "support/HdiImage.h"

#include "support/DiskImages.h"

namespace {
const size_t HEADER = 512;
const size_t TABLE = HEADER + 7 * 512;   // data sector 7
} // namespace

CHdiImage::CHdiImage(uint16_t nCylinders, uint16_t nHeads, uint16_t nPerTrack)
    : m_nCylinders(nCylinders), m_nHeads(nHeads), m_nPerTrack(nPerTrack),
      m_nImageSize(HEADER + size_t(nCylinders) * nHeads * nPerTrack * 512)
{
}

void CHdiImage::AddPartition(uint16_t nFirstTrack, uint16_t nSectors, const std::string& strVolume)
{
    m_partitions.push_back({nFirstTrack, nSectors, Field(strVolume, nSectors * 512u, '\0')});
}

size_t CHdiImage::PartitionOffset(size_t nIndex) const
{
    return HEADER + size_t(m_partitions[nIndex].nFirstTrack) * m_nPerTrack * 512;
}

std::string CHdiImage::Bytes() const
{
    const size_t nSectors = size_t(m_nCylinders) * m_nHeads * m_nPerTrack;
    const size_t nDisk = HEADER + nSectors * 512;
    std::string strImage(nDisk > m_nImageSize ? nDisk : m_nImageSize, '\0');

    // The header: words 0, 1 cylinders, 3 heads, 4 bytes per track, 5 bytes per sector,
    // 6 sectors per track, 57-58 and 60-61 the sector count; byte 510 0xA5, 511 the checksum.
    PutWord(strImage, 0, 0x045A);
    PutWord(strImage, 2, m_nCylinders);
    PutWord(strImage, 6, m_nHeads);
    PutWord(strImage, 8, uint16_t(m_nPerTrack * 512));
    PutWord(strImage, 10, 512);
    PutWord(strImage, 12, m_nPerTrack);
    PutWord(strImage, 114, uint16_t((nSectors + 1) & 0xFFFF));
    PutWord(strImage, 116, uint16_t((nSectors + 1) >> 16));
    PutWord(strImage, 120, uint16_t(nSectors & 0xFFFF));
    PutWord(strImage, 122, uint16_t(nSectors >> 16));
    strImage[510] = char(0xA5);
    unsigned nSum = 0;
    for (size_t i = 0; i < 511; ++i)
        nSum += uint8_t(strImage[i]);
    strImage[511] = char((256 - nSum % 256) % 256);

    // The table grows down from the end of sector 7.
    PutWord(strImage, TABLE + 0x1FE, m_nCylinders);
    PutWord(strImage, TABLE + 0x1FC, m_nHeads);
    PutWord(strImage, TABLE + 0x1FA, m_nPerTrack);
    PutBytes(strImage, TABLE + 0x1F8, std::string{char(m_partitions.size()), 2});
    for (size_t i = 0; i < m_partitions.size(); ++i)
    {
        PutWord(strImage, TABLE + 0x1F6 - 4 * i, m_partitions[i].nFirstTrack);
        PutWord(strImage, TABLE + 0x1F4 - 4 * i, m_partitions[i].nSectors);
        PutBytes(strImage, PartitionOffset(i), m_partitions[i].strVolume);
    }
    if (m_bInverted)
        for (size_t i = HEADER; i < strImage.size(); ++i)
            strImage[i] = char(~strImage[i]);
    strImage.resize(m_nImageSize);
    return strImage;
}
