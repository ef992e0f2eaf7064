// disk/Hdi.h: the hard-disk image container: its header, the partition table in data sector 7,
// and where each partition's inverted bytes lie in the file (disk/Hdi.md).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct CHdiPartition
{
    int nNumber = 0;             // place in the table, from 0
    uint64_t nOffset = 0;        // in the file: 512 + first track × sectors per track × 512
    uint64_t nStatedLength = 0;  // sectors × 512, as the table states
    uint64_t nLength = 0;        // what the file holds of it
};

bool IsHdi(const uint8_t* pBytes, size_t nSize);
// The partitions whose first byte lies inside the file and that have a size.
std::vector<CHdiPartition> HdiPartitions(const uint8_t* pBytes, size_t nSize);
