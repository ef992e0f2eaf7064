// tests/support/MkDosImage.h: a builder of MK-DOS floppies (the NORD and AO-DOS variants
// included): records in catalog order, files placed block after block, then Bytes().
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One 24-byte catalog record as it is written, and the data put at its start block.
struct CMkDosRecord
{
    uint8_t nStatus = 0;      // 0 file, 1 protected, 0o377 deleted, 0o200 bad; a directory's number
    uint8_t nParent = 0;      // the directory holding it; 0: the root
    std::string strName;      // the 14-byte field (blank-padded by Bytes()); a directory: "\x7F" + name
    uint16_t nStart = 0;
    uint16_t nBlocks = 0;
    uint16_t nLoad = 0;
    uint16_t nLength = 0;     // the low 16 bits of the size
    std::string strData;      // written from block nStart on
};

class CMkDosImage
{
public:
    static const uint16_t MKDOS = 0x5318;   // 0o51414, word 0o402 of a disk MK-DOS wrote
    static const uint16_t NORD = 0x95D0;    // 0o112720
    static const uint16_t AODOS = 0xF6F6;   // 0o173366, the AO-DOS fill

    explicit CMkDosImage(uint16_t nBlocks = 40);   // the disk size word and the image size

    // Directories return their number (1, 2, ...); files and records their catalog index.
    uint8_t AddDir(const std::string& strName, uint8_t nParent = 0);        // 0x7F mark
    uint8_t AddAoDosDir(const std::string& strName, uint8_t nParent = 0);   // no mark
    // A file in the next free blocks, its length word the low 16 bits of the size.
    size_t AddFile(const std::string& strName, const std::string& strData,
                   uint16_t nLoad = 01000, uint8_t nParent = 0);
    size_t AddBad(const std::string& strName, uint16_t nBlocks);   // status 0o200
    size_t AddRecord(const CMkDosRecord& record);                  // as is
    CMkDosRecord& Record(size_t nIndex) { return m_records[nIndex]; }
    size_t LastRecord() const { return m_records.size() - 1; }
    void Delete(size_t nIndex) { m_records[nIndex].nStatus = 0xFF; }

    // The record after the last: by default an all-zero name, start the first free block, the
    // free blocks up to the disk size. Stale records follow it.
    CMkDosRecord& FreeRecord() { return m_free; }
    void AddStale(const CMkDosRecord& record) { m_stale.push_back(record); }

    void SetWriter(uint16_t nWord) { m_nWriter = nWord; }           // word 0o402
    void SetFirstDataBlock(uint16_t nBlock);                         // word 0o470; default 20
    void SetCountWord(uint16_t nCount) { m_nCount = nCount; m_bCount = true; }  // else the live ones
    void SetDiskSizeWord(uint16_t nBlocks) { m_nDiskSize = nBlocks; }           // word 0o466
    void SetImageSize(size_t nBytes) { m_nImageSize = nBytes; }   // cut or grow the file

    uint16_t NextFreeBlock() const { return m_nNextFree; }
    std::string Bytes() const;

private:
    std::vector<CMkDosRecord> m_records;
    std::vector<CMkDosRecord> m_stale;
    CMkDosRecord m_free;
    uint8_t m_nNextDir = 1;
    uint16_t m_nNextFree = 20;
    uint16_t m_nFirstData = 20;
    uint16_t m_nDiskSize;
    uint16_t m_nWriter = MKDOS;
    uint16_t m_nCount = 0;
    bool m_bCount = false;
    size_t m_nImageSize;
};
