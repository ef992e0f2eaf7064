// tests/support/MkDosImage.cpp: lays out an MK-DOS floppy: block 0's header words, 24-byte
// records from 0o500, the free-space record, stale records, the files' blocks.
#include "support/MkDosImage.h"

#include "support/DiskImages.h"

namespace {
// Collects catalog records in memory and lays them out as a disk image when Bytes() is called. The
// Add methods for directories, files and bad areas take their start block from m_nNextFree, which
// files and bad areas then move forward, so the order of calls decides the layout. Edits through
// Record(), Delete() or the setters show in the next Bytes().
void PutRecord(std::string& strImage, size_t nOffset, const CMkDosRecord& record)
{
    PutBytes(strImage, nOffset, std::string{char(record.nStatus), char(record.nParent)});
    PutBytes(strImage, nOffset + 2, Field(record.strName, 14));
    PutWord(strImage, nOffset + 16, record.nStart);
    PutWord(strImage, nOffset + 18, record.nBlocks);
    PutWord(strImage, nOffset + 20, record.nLoad);
    PutWord(strImage, nOffset + 22, record.nLength);
}
} // namespace

CMkDosImage::CMkDosImage(uint16_t nBlocks) : m_nDiskSize(nBlocks), m_nImageSize(nBlocks * 512u)
{
    m_free.strName = std::string(14, '\0');
}

// The next free block follows only while it still equals the old first block. Going from 20 to 24
// makes the next file start at 24, but after a one-block file it stays at 21. Directories already
// added keep their start.
void CMkDosImage::SetFirstDataBlock(uint16_t nBlock)
{
    if (m_nNextFree == m_nFirstData)
        m_nNextFree = nBlock;
    m_nFirstData = nBlock;
}

uint8_t CMkDosImage::AddDir(const std::string& strName, uint8_t nParent)
{
    const uint8_t nNumber = m_nNextDir++;
    AddRecord({nNumber, nParent, "\x7F" + strName, m_nNextFree, 0, 0, 0, ""});
    return nNumber;
}

uint8_t CMkDosImage::AddAoDosDir(const std::string& strName, uint8_t nParent)
{
    const uint8_t nNumber = m_nNextDir++;
    AddRecord({nNumber, nParent, strName, m_nNextFree, 0, 0, 0, ""});
    return nNumber;
}

size_t CMkDosImage::AddFile(const std::string& strName, const std::string& strData,
                            uint16_t nLoad, uint8_t nParent)
{
    // Rounds up to whole blocks: 513 bytes take 2, an empty file takes 0 and shares its start with
    // the next one.
    const uint16_t nBlocks = uint16_t((strData.size() + 511) / 512);
    const size_t nIndex = AddRecord({0, nParent, strName, m_nNextFree, nBlocks, nLoad,
                                     uint16_t(strData.size() & 0xFFFF), strData});
    m_nNextFree = uint16_t(m_nNextFree + nBlocks);
    return nIndex;
}

size_t CMkDosImage::AddBad(const std::string& strName, uint16_t nBlocks)
{
    const size_t nIndex = AddRecord({0x80, 0, strName, m_nNextFree, nBlocks, 0, 0, ""});
    m_nNextFree = uint16_t(m_nNextFree + nBlocks);
    return nIndex;
}

size_t CMkDosImage::AddRecord(const CMkDosRecord& record)
{
    m_records.push_back(record);
    return m_records.size() - 1;
}

std::string CMkDosImage::Bytes() const
{
    // The larger of both sizes is laid out and cut at the end, so a shortened image can still have
    // files placed past its cut.
    const size_t nLaidOut = m_nDiskSize * 512u > m_nImageSize ? m_nDiskSize * 512u : m_nImageSize;
    std::string strImage(nLaidOut, '\0');
    strImage[0] = char(0xA0);   // 0o240: NOP, the usual first word of the boot code
    // Directories and bad areas count too; only status 0xFF is left out.
    uint16_t nLive = 0;
    for (const CMkDosRecord& record : m_records)
        nLive = uint16_t(nLive + (record.nStatus != 0xFF));
    // Octal offsets, as the BK's own notation writes them.
    PutWord(strImage, 030, m_bCount ? m_nCount : nLive);
    PutWord(strImage, 0400, 0123456);
    PutWord(strImage, 0402, m_nWriter);
    PutWord(strImage, 0466, m_nDiskSize);
    PutWord(strImage, 0470, m_nFirstData);

    size_t nOffset = 0500;
    for (const CMkDosRecord& record : m_records)
    {
        PutRecord(strImage, nOffset, record);
        PutBytes(strImage, record.nStart * 512u, record.strData);
        nOffset += 24;
    }
    CMkDosRecord free = m_free;
    // Defaults apply only while both fields are zero. With 40 blocks and next free block 23, the
    // record says start 23, 17 blocks; an overfull disk gives 0.
    if (free.nStart == 0 && free.nBlocks == 0)
    {
        free.nStart = m_nNextFree;
        free.nBlocks = uint16_t(m_nDiskSize > m_nNextFree ? m_nDiskSize - m_nNextFree : 0);
    }
    PutRecord(strImage, nOffset, free);
    // nOffset still points at the free record, so it must advance before each write.
    for (const CMkDosRecord& record : m_stale)
        PutRecord(strImage, nOffset += 24, record);
    strImage.resize(m_nImageSize);
    return strImage;
}
