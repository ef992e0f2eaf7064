// tests/support/HdiImage.h: a builder of hard-disk images: the header, the partition table in
// data sector 7, the partitions' volumes, every data byte inverted; then Bytes().
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CHdiImage
{
public:
    CHdiImage(uint16_t nCylinders = 4, uint16_t nHeads = 2, uint16_t nPerTrack = 32);

    // A partition from data sector nFirstTrack × sectors per track, nSectors long, holding
    // strVolume (the volume's own bytes, not inverted; cut or zero-padded to nSectors).
    void AddPartition(uint16_t nFirstTrack, uint16_t nSectors, const std::string& strVolume);

    void SetInverted(bool bInverted) { m_bInverted = bInverted; }   // false: data stored as is
    void SetImageSize(size_t nBytes) { m_nImageSize = nBytes; }      // default: the whole disk

    // The file offset of a partition's first byte.
    size_t PartitionOffset(size_t nIndex) const;
    std::string Bytes() const;

private:
    struct CPartition { uint16_t nFirstTrack; uint16_t nSectors; std::string strVolume; };

    std::vector<CPartition> m_partitions;
    uint16_t m_nCylinders;
    uint16_t m_nHeads;
    uint16_t m_nPerTrack;
    bool m_bInverted = true;
    size_t m_nImageSize;
};
