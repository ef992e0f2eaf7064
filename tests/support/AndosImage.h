// tests/support/AndosImage.h: a builder of ANDOS (FAT12) floppies: files and directories in
// chains of clusters, both FAT copies, then Bytes().
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One 32-byte directory record as it is written.
struct CAndosRecord
{
    std::string strName;        // 8 bytes, blank-padded by Bytes()
    std::string strExt;         // 3 bytes, blank-padded
    uint8_t nAttributes = 0;    // 0x10 directory, 0x08 volume label, 0x0F long-name slot
    uint16_t nLoad = 0;         // the BK load address, in the time field
    uint16_t nDate = 0;
    uint16_t nFirstCluster = 0;
    uint32_t nSize = 0;
};

class CAndosImage
{
public:
    static const int ROOT = -1;

    // nSectors: the total-sectors word and the image size; clusters of nPerCluster sectors.
    // Layout: boot sector, two 2-sector FATs, a 112-entry root (7 sectors), data.
    explicit CAndosImage(uint16_t nSectors = 64, uint8_t nPerCluster = 4);

    // A directory in one cluster, with its `.` and `..`; returns its index, the nParent of
    // what goes in it. Files return their index too.
    int AddDir(const std::string& strName, int nParent = ROOT);
    size_t AddFile(const std::string& strName, const std::string& strExt, const std::string& strData,
                   uint16_t nLoad = 01000, int nParent = ROOT);
    // The file's data spread over the given clusters, chained in that order.
    size_t AddFileInClusters(const std::string& strName, const std::string& strExt,
                             const std::string& strData, uint16_t nLoad,
                             const std::vector<uint16_t>& clusters, int nParent = ROOT);
    size_t AddRecord(const CAndosRecord& record, int nParent = ROOT);   // as is, no chain
    CAndosRecord& Record(size_t nIndex) { return m_entries[nIndex].record; }
    void Delete(size_t nIndex);   // first name byte 0xE5, its chain freed

    void SetFat(uint16_t nCluster, uint16_t nValue) { m_fat[nCluster] = nValue; }   // both copies
    void SetImageSize(size_t nBytes) { m_nImageSize = nBytes; }

    uint64_t ClusterOffset(uint16_t nCluster) const;
    uint16_t NextFreeCluster() const;
    std::string Bytes() const;

private:
    struct CEntry { CAndosRecord record; int nParent; std::vector<uint16_t> clusters; std::string strData; };
    void PutDirectory(std::string& strImage, int nDir) const;

    std::vector<CEntry> m_entries;
    std::vector<uint16_t> m_fat;
    uint16_t m_nSectors;
    uint8_t m_nPerCluster;
    size_t m_nImageSize;
};
