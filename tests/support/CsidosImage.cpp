// tests/support/CsidosImage.cpp: lays out a CSIDOS 3 floppy: the catalog blocks' heads, the
// 20-byte records, the free-space record, the files' blocks.
#include "support/CsidosImage.h"

#include "support/DiskImages.h"

namespace {
// Lays out the floppy from a list of records whose order is their order in the catalog. Adding a
// file also moves a next-free-block counter forward, which fixes where the following file starts
// and what the free-space record reports; deleting only changes a status byte and gives no blocks
// back. Bytes() reads this state without changing it.
const size_t CATALOG = 2 * 512;

// A block holds a 12-byte head and 25 records of 20 bytes, 512 in all; slot 25 is therefore the
// first of block 3, at byte 1548.
size_t SlotOffset(size_t nSlot) { return CATALOG + nSlot / 25 * 512 + 12 + nSlot % 25 * 20; }

void PutRecord(std::string& strImage, size_t nOffset, const CCsidosRecord& record)
{
    PutBytes(strImage, nOffset, std::string{char(record.nStatus), char(record.nFlag)});
    PutBytes(strImage, nOffset + 2, Field(record.strName, 8));
    PutBytes(strImage, nOffset + 10, Field(record.strExt, 3));
    PutBytes(strImage, nOffset + 13, std::string(1, char(record.nType)));
    PutWord(strImage, nOffset + 14, record.nStart);
    PutWord(strImage, nOffset + 16, record.nLoad);
    PutWord(strImage, nOffset + 18, record.nLength);
}
} // namespace

CCsidosImage::CCsidosImage(uint16_t nBlocks) : m_nBlocks(nBlocks), m_nImageSize(nBlocks * 512u) {}

uint8_t CCsidosImage::AddDir(const std::string& strName, uint8_t nParent)
{
    const uint8_t nNumber = m_nNextDir++;
    // The number goes into the type byte, and the three zero bytes of the extension are what
    // Delete() knows a directory by.
    AddRecord({nParent, 0, strName, std::string(3, '\0'), nNumber, 0, 0, 0, ""});
    return nNumber;
}

size_t CCsidosImage::AddFile(const std::string& strName, const std::string& strExt,
                             const std::string& strData, uint16_t nLoad, uint8_t nParent,
                             uint8_t nType)
{
    const uint16_t nBlocks = uint16_t((strData.size() + 511) / 512);
    // 1000 bytes take 2 blocks; the length is written as 2 for type 0x80 and up, otherwise as
    // 1000.
    const uint16_t nLength = nType >= 0x80 ? nBlocks : uint16_t(strData.size());
    const size_t nIndex =
        AddRecord({nParent, 0, strName, strExt, nType, m_nNextFree, nLoad, nLength, strData});
    m_nNextFree = uint16_t(m_nNextFree + nBlocks);
    return nIndex;
}

// The next free block does not move, so a file added afterwards may share blocks with this
// record's data.
size_t CCsidosImage::AddRecord(const CCsidosRecord& record)
{
    m_records.push_back(record);
    return m_records.size() - 1;
}

void CCsidosImage::Delete(size_t nIndex)
{
    CCsidosRecord& record = m_records[nIndex];
    record.nStatus = record.strExt == std::string(3, '\0') ? 0xCA : 0xFF;
}

std::string CCsidosImage::Bytes() const
{
    const size_t nLaidOut = m_nBlocks * 512u > m_nImageSize ? m_nBlocks * 512u : m_nImageSize;
    std::string strImage(nLaidOut, '\0');
    // Block 2's head: its number, the volume size, 0o123123 three times, a zero word.
    PutBytes(strImage, CATALOG, std::string{2, 0});
    PutWord(strImage, CATALOG + 2, m_nBlocks);
    for (size_t n = 4; n <= 8; n += 2)
        PutWord(strImage, CATALOG + n, 0123123);
    for (uint16_t nBlock = 3; nBlock < 2 + m_nCatalogBlocks; ++nBlock)
        PutBytes(strImage, nBlock * 512u, std::string(1, char(nBlock)));

    size_t nSlot = 0;
    for (const CCsidosRecord& record : m_records)
    {
        PutRecord(strImage, SlotOffset(nSlot++), record);
        // Data goes wherever nStart points, so a later record overwrites an earlier one in the
        // same blocks.
        PutBytes(strImage, record.nStart * 512u, record.strData);
    }
    if (m_bFree)
    {
        // 0xFE: the free-space record; word 14 the first free block, word 18 the free blocks.
        const uint16_t nFree = uint16_t(m_nBlocks > m_nNextFree ? m_nBlocks - m_nNextFree : 0);
        // It takes the slot after the last record. With 20 blocks and one 1000-byte file it tells
        // first free block 12 and 8 free blocks.
        PutRecord(strImage, SlotOffset(nSlot), {0xFE, 0, std::string(8, '\0'), std::string(3, '\0'),
                                                0x80, m_nNextFree, 0, nFree, ""});
    }
    // The whole disk was laid out first, so a smaller image size simply cuts off its tail.
    strImage.resize(m_nImageSize);
    return strImage;
}
