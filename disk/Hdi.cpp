// disk/Hdi.cpp: the hard-disk header test and the partition table (disk/Hdi.md).
#include "disk/Hdi.h"

#include "disk/VolumeView.h"

namespace {
const size_t HEADER = 512;           // an ATA IDENTIFY block, stored as is
const uint64_t TABLE = 7 * 512;      // data sector 7; the table grows down from its end
const uint64_t TABLE_CYLINDERS = TABLE + 0x1FE;
const uint64_t TABLE_SPT = TABLE + 0x1FA;
const uint64_t TABLE_COUNT = TABLE + 0x1F8;
const uint64_t TABLE_FIRST = TABLE + 0x1F4;   // partition i: size at -4i, first track at +2-4i
const int MAX_PARTITIONS = 0x1F4 / 4 + 1;     // as many as fit between the table and sector 7's start

uint16_t HeaderWord(const uint8_t* pBytes, size_t n)
{
    return uint16_t(pBytes[2 * n] | pBytes[2 * n + 1] << 8);
}
} // namespace

bool IsHdi(const uint8_t* pBytes, size_t nSize)
{
    if (nSize < 2 * HEADER || pBytes[0x1FE] != 0xA5)
        return false;
    unsigned nSum = 0;
    for (size_t i = 0; i < HEADER; ++i)
        nSum += pBytes[i];
    const uint16_t nHeads = HeaderWord(pBytes, 3);
    const uint16_t nSectors = HeaderWord(pBytes, 6);
    return nSum % 256 == 0 && HeaderWord(pBytes, 1) > 0 && nHeads >= 1 && nHeads <= 16
        && nSectors >= 1 && nSectors <= 63;
}

std::vector<CHdiPartition> HdiPartitions(const uint8_t* pBytes, size_t nSize)
{
    std::vector<CHdiPartition> partitions;
    if (nSize <= HEADER)
        return partitions;
    const CVolumeView data(pBytes + HEADER, nSize - HEADER, 0xFF);
    if (!data.Holds(TABLE_SPT, TABLE_CYLINDERS + 2 - TABLE_SPT))
        return partitions;
    // The table's own sectors per track; the header's when the table holds none.
    uint64_t nPerTrack = data.Word(TABLE_SPT);
    if (nPerTrack == 0)
        nPerTrack = HeaderWord(pBytes, 6);
    const int nCount = data.Byte(TABLE_COUNT);
    for (int i = 0; i < nCount && i < MAX_PARTITIONS; ++i)
    {
        CHdiPartition partition;
        partition.nNumber = i;
        const uint64_t nEntry = TABLE_FIRST - 4ull * uint64_t(i);
        partition.nOffset = HEADER + data.Word(nEntry + 2) * nPerTrack * 512;
        partition.nStatedLength = data.Word(nEntry) * 512ull;
        if (partition.nStatedLength == 0 || partition.nOffset >= nSize)
            continue;
        const uint64_t nHeld = nSize - partition.nOffset;
        partition.nLength = partition.nStatedLength < nHeld ? partition.nStatedLength : nHeld;
        partitions.push_back(partition);
    }
    return partitions;
}
