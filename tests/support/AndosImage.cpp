// tests/support/AndosImage.cpp: lays out an ANDOS floppy: the boot sector's parameters, two
// FAT12 copies, the root directory, subdirectories and data in clusters.
#include "support/AndosImage.h"

#include <algorithm>

#include "support/DiskImages.h"

namespace {
// Builds the floppy in two stages. Adding, deleting and SetFat only change two tables in memory,
// the list of entries and the array of FAT values; Bytes() then lays both out as sectors and
// leaves them as they are, so it can be called again after more changes. An entry's index serves
// as its handle and as the parent number of a directory's contents, so a directory is added before
// what goes in it.
const size_t FAT = 512;              // sector 1; the second copy at sector 3
const size_t FAT_BYTES = 2 * 512;
const size_t ROOT_DIR = 5 * 512;     // 112 records
const size_t DATA = 12 * 512;

void PutRecord(std::string& strImage, size_t nOffset, const CAndosRecord& record)
{
    PutBytes(strImage, nOffset, Field(record.strName, 8) + Field(record.strExt, 3));
    PutBytes(strImage, nOffset + 0x0B, std::string(1, char(record.nAttributes)));
    PutWord(strImage, nOffset + 0x16, record.nLoad);
    PutWord(strImage, nOffset + 0x18, record.nDate);
    PutWord(strImage, nOffset + 0x1A, record.nFirstCluster);
    PutWord(strImage, nOffset + 0x1C, uint16_t(record.nSize & 0xFFFF));
    PutWord(strImage, nOffset + 0x1E, uint16_t(record.nSize >> 16));
}

// Entry n of a FAT12 is the 12 bits at byte 3n/2: the low ones for even n, the high for odd.
void PutFatEntry(std::string& strFat, size_t n, uint16_t nValue)
{
    const size_t nOffset = n * 3 / 2;
    // 1024 bytes hold entries 0 to 681; entry 682 would start at byte 1023 and need one more, so
    // it and later ones are dropped.
    if (nOffset + 1 >= strFat.size())
        return;
    uint16_t w = uint16_t(uint8_t(strFat[nOffset]) | uint8_t(strFat[nOffset + 1]) << 8);
    // Neighbouring entries share a byte, so the other one's four bits are kept: 0xFF9 as entry 0
    // gives F9 0F, then 0xFFF as entry 1 makes it F9 FF FF.
    w = n % 2 ? uint16_t((w & 0x000F) | nValue << 4) : uint16_t((w & 0xF000) | (nValue & 0xFFF));
    strFat[nOffset] = char(w & 0xFF);
    strFat[nOffset + 1] = char(w >> 8);
}
} // namespace

// The FAT has one value per data cluster after two reserved ones: 64 sectors less 12 leave 52,
// which is 13 clusters of 4, numbered 2 to 14. nSectors must be at least 12 and nPerCluster not
// zero.
CAndosImage::CAndosImage(uint16_t nSectors, uint8_t nPerCluster)
    : m_fat(2 + (nSectors - DATA / 512) / nPerCluster, 0), m_nSectors(nSectors),
      m_nPerCluster(nPerCluster), m_nImageSize(nSectors * 512u)
{
    m_fat[0] = 0xFF9;   // the media byte F9, then FF FF
    m_fat[1] = 0xFFF;
}

uint64_t CAndosImage::ClusterOffset(uint16_t nCluster) const
{
    return DATA + (nCluster - 2u) * m_nPerCluster * 512u;
}

// When no cluster is free the result is m_fat.size(), one past the last cluster.
uint16_t CAndosImage::NextFreeCluster() const
{
    uint16_t n = 2;
    while (n < m_fat.size() && m_fat[n] != 0)
        ++n;
    return n;
}

int CAndosImage::AddDir(const std::string& strName, int nParent)
{
    const uint16_t nCluster = NextFreeCluster();
    m_fat[nCluster] = 0xFFF;
    m_entries.push_back({{strName, "", 0x10, 0, 0, nCluster, 0}, nParent, {nCluster}, ""});
    return int(m_entries.size() - 1);
}

size_t CAndosImage::AddFile(const std::string& strName, const std::string& strExt,
                            const std::string& strData, uint16_t nLoad, int nParent)
{
    const size_t nClusterBytes = m_nPerCluster * 512u;
    std::vector<uint16_t> clusters;
    // Numbers run on from the first free one until they cover the data: 5000 bytes in 2048-byte
    // clusters take three, empty data none.
    for (uint16_t n = NextFreeCluster(); clusters.size() * nClusterBytes < strData.size(); ++n)
        clusters.push_back(n);
    return AddFileInClusters(strName, strExt, strData, nLoad, clusters, nParent);
}

size_t CAndosImage::AddFileInClusters(const std::string& strName, const std::string& strExt,
                                      const std::string& strData, uint16_t nLoad,
                                      const std::vector<uint16_t>& clusters, int nParent)
{
    // Clusters {5, 3, 8} give m_fat[5] = 3, m_fat[3] = 8 and m_fat[8] = 0xFFF, the end of the
    // chain.
    for (size_t i = 0; i < clusters.size(); ++i)
        if (clusters[i] < m_fat.size())
            m_fat[clusters[i]] = i + 1 < clusters.size() ? clusters[i + 1] : 0xFFF;
    const uint16_t nFirst = clusters.empty() ? 0 : clusters[0];
    m_entries.push_back({{strName, strExt, 0, nLoad, 0, nFirst, uint32_t(strData.size())},
                         nParent, clusters, strData});
    return m_entries.size() - 1;
}

size_t CAndosImage::AddRecord(const CAndosRecord& record, int nParent)
{
    m_entries.push_back({record, nParent, {}, ""});
    return m_entries.size() - 1;
}

// The entry stays in the list, so other indices remain valid and Bytes() still writes its record
// and data. A file added later in the freed clusters overwrites that data, because entries are
// laid out in order.
void CAndosImage::Delete(size_t nIndex)
{
    CEntry& entry = m_entries[nIndex];
    // Padding first gives even an empty name a first byte to replace.
    entry.record.strName = Field(entry.record.strName, 8);
    entry.record.strName[0] = char(0xE5);
    for (uint16_t nCluster : entry.clusters)
        if (nCluster < m_fat.size())
            m_fat[nCluster] = 0;
}

// The records of directory nDir (ROOT or an entry's index) in its place.
void CAndosImage::PutDirectory(std::string& strImage, int nDir) const
{
    size_t nOffset = ROOT_DIR;
    if (nDir != ROOT)
    {
        const CAndosRecord& dir = m_entries[size_t(nDir)].record;
        nOffset = ClusterOffset(dir.nFirstCluster);
        const int nParent = m_entries[size_t(nDir)].nParent;
        // A `..` that leads to the root holds cluster 0, as the root has no cluster number.
        const uint16_t nUp = nParent == ROOT ? 0 : m_entries[size_t(nParent)].record.nFirstCluster;
        PutRecord(strImage, nOffset, {".", "", 0x10, 0, 0, dir.nFirstCluster, 0});
        PutRecord(strImage, nOffset + 32, {"..", "", 0x10, 0, 0, nUp, 0});
        nOffset += 64;
    }
    for (const CEntry& entry : m_entries)
        if (entry.nParent == nDir)
        {
            PutRecord(strImage, nOffset, entry.record);
            nOffset += 32;
        }
}

std::string CAndosImage::Bytes() const
{
    const size_t nLaidOut = m_nSectors * 512u > m_nImageSize ? m_nSectors * 512u : m_nImageSize;
    std::string strImage(nLaidOut, '\0');
    // 0o240 (NOP) and a branch; the OEM name "\x01ANDOS  " begins at byte 3.
    PutBytes(strImage, 0, std::string("\xA0\x00\x1E\x01" "ANDOS  ", 11));
    PutWord(strImage, 0x0B, 512);
    PutBytes(strImage, 0x0D, std::string{char(m_nPerCluster), 1, 0, 2});   // reserved 1, 2 FATs
    // 112 records of 32 bytes fill 7 sectors; after 1 reserved and 4 FAT sectors this puts the
    // data at sector 12, so these fields must agree with the offsets above.
    PutWord(strImage, 0x11, 112);
    PutWord(strImage, 0x13, m_nSectors);
    PutBytes(strImage, 0x15, "\xF9");
    PutWord(strImage, 0x16, 2);
    PutWord(strImage, 0x18, 10);
    PutWord(strImage, 0x1A, 2);
    PutBytes(strImage, 0x2B, "NO NAME    FAT12   ");

    std::string strFat(FAT_BYTES, '\0');
    for (size_t n = 0; n < m_fat.size(); ++n)
        PutFatEntry(strFat, n, m_fat[n]);
    PutBytes(strImage, FAT, strFat);
    PutBytes(strImage, FAT + FAT_BYTES, strFat);

    PutDirectory(strImage, ROOT);
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        const CEntry& entry = m_entries[i];
        if (entry.record.nAttributes & 0x10)
            PutDirectory(strImage, int(i));
        // A chain may be longer than its data, and substr throws past the end, hence the min. A
        // directory's data is empty, so the records just laid in its cluster survive.
        for (size_t n = 0; n < entry.clusters.size(); ++n)
            PutBytes(strImage, ClusterOffset(entry.clusters[n]),
                     entry.strData.substr(std::min(entry.strData.size(), n * m_nPerCluster * 512u),
                                          m_nPerCluster * 512u));
    }
    strImage.resize(m_nImageSize);
    return strImage;
}
