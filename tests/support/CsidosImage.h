// tests/support/CsidosImage.h: a builder of CSIDOS 3 floppies: records in catalog order (25 to
// a catalog block from block 2), files placed block after block from block 10, then Bytes().
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One 20-byte catalog record as it is written, and the data put at its start block.
struct CCsidosRecord
{
    uint8_t nStatus = 1;      // the directory holding it (1: the root), or 0xC7, 0xFF, 0xCA, 0xFE
    uint8_t nFlag = 0;        // byte 1: 0x80 on the system file
    std::string strName;      // 8 bytes, blank-padded by Bytes()
    std::string strExt;       // 3 bytes, blank-padded; a directory: three zero bytes
    uint8_t nType = 95;       // file-type code (0x80 and up: the length counts blocks); a directory's number
    uint16_t nStart = 0;
    uint16_t nLoad = 0;
    uint16_t nLength = 0;
    std::string strData;
};

class CCsidosImage
{
public:
    explicit CCsidosImage(uint16_t nBlocks = 20);   // the volume size word and the image size

    // A directory returns its number (2, 3, ...); files and records their catalog index.
    uint8_t AddDir(const std::string& strName, uint8_t nParent = 1);
    // A file in the next free blocks; a type of 0x80 and up writes the length in blocks.
    size_t AddFile(const std::string& strName, const std::string& strExt, const std::string& strData,
                   uint16_t nLoad = 01000, uint8_t nParent = 1, uint8_t nType = 95);
    size_t AddRecord(const CCsidosRecord& record);   // as is
    CCsidosRecord& Record(size_t nIndex) { return m_records[nIndex]; }
    size_t LastRecord() const { return m_records.size() - 1; }
    void Delete(size_t nIndex);   // 0xFF, or 0xCA for a directory

    // The free-space record (0xFE) written after the records unless switched off.
    void SetFreeRecord(bool bWrite) { m_bFree = bWrite; }
    // How many blocks from block 2 carry a catalog head (default 8: blocks 2..9).
    void SetCatalogBlocks(uint16_t nBlocks) { m_nCatalogBlocks = nBlocks; }
    void SetImageSize(size_t nBytes) { m_nImageSize = nBytes; }

    uint16_t NextFreeBlock() const { return m_nNextFree; }
    std::string Bytes() const;

private:
    std::vector<CCsidosRecord> m_records;
    uint8_t m_nNextDir = 2;
    uint16_t m_nNextFree = 10;
    uint16_t m_nBlocks;
    uint16_t m_nCatalogBlocks = 8;
    bool m_bFree = true;
    size_t m_nImageSize;
};
