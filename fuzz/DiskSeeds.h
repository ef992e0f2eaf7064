// fuzz/DiskSeeds.h: the synthetic disk images the disk-image target starts from: the small ones
// are its committed seeds (fuzz/WriteDiskSeeds writes them), all of them can be patched by an
// input (fuzz/FuzzDiskImage.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CDiskSeed
{
    const char* szName;    // the seed's file name under fuzz/corpus/fuzz_disk_image/
    std::string strBytes;
    bool bCommitted;       // small enough to be a seed file; the others only take patches
};

const std::vector<CDiskSeed>& DiskSeeds();

// An input "PATCH" + n + patches: synthetic image n (modulo their number) changed 4 bytes a
// patch: a 24-bit offset (modulo the size) and the new byte. nSize is at least 6.
std::string PatchedSeed(const uint8_t* pData, size_t nSize);
