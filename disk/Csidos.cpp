// disk/Csidos.cpp: the CSIDOS 3 catalog: blocks 2..9, each a 12-byte head and 25 records of 20
// bytes; status bytes, directories by number, lengths in bytes or in blocks (disk/Csidos.md).
#include "disk/Csidos.h"

#include "disk/CatalogTree.h"

namespace {
const uint32_t FIRST_CATALOG_BLOCK = 2;
const uint32_t LAST_CATALOG_BLOCK = 9;
const uint32_t FIRST_DATA_BLOCK = 10;
const uint64_t BLOCK_HEAD = 12;
const uint64_t RECORD = 20;
const uint32_t RECORDS_PER_BLOCK = 25;
const uint16_t SIGNATURE = 0xA653;    // 0o123123
const uint8_t ROOT = 1;               // the directory number of the root

const uint8_t STATUS_SYSTEM = 0xC7;          // CSIDOS3.EXE
const uint8_t STATUS_FREE_SPACE = 0xFE;      // word 14: first free block, word 18: free blocks
const uint8_t STATUS_DELETED = 0xFF;
const uint8_t STATUS_DELETED_DIR = 0xCA;     // keeps its number in byte 13

// Blocks 3..9 are catalog while each begins with its own number and a zero byte.
uint32_t CatalogBlocks(const CVolumeView& view)
{
    uint32_t nBlock = FIRST_CATALOG_BLOCK + 1;
    while (nBlock <= LAST_CATALOG_BLOCK && view.Holds(nBlock * 512ull, 2)
           && view.Byte(nBlock * 512ull) == nBlock && view.Byte(nBlock * 512ull + 1) == 0)
        ++nBlock;
    return nBlock - FIRST_CATALOG_BLOCK;
}

void ReadFile(const CVolumeView& view, uint64_t nOffset, CDiskEntry& entry)
{
    const uint8_t nType = view.Byte(nOffset + 13);
    const uint16_t nLength = view.Word(nOffset + 18);
    // A type code of 0x80 and up counts the length in 512-byte blocks.
    entry.nSize = nType >= 0x80 ? nLength * 512u : nLength;
    entry.nUnits = (entry.nSize + 511) / 512;
    entry.strName = JoinNameExt(FieldName(view, nOffset + 2, 8), FieldName(view, nOffset + 10, 3));
    if (!IsListed(entry.state))
        return;
    entry.nLoad = view.Word(nOffset + 16);
    if (entry.nSize > 0)
        entry.data.push_back({entry.nFirstUnit * 512ull, entry.nSize});
    CheckDataHeld(view, entry);
}

CDiskEntry ReadRecord(const CVolumeView& view, uint64_t nOffset)
{
    CDiskEntry entry;
    entry.nRecordOffset = nOffset;
    entry.nStatus = view.Byte(nOffset);
    entry.nFirstUnit = view.Word(nOffset + 14);
    const uint8_t b = entry.nStatus;
    if (b >= 0x01 && b <= 0x7F)
        entry.nParentNumber = b;
    else if (b >= 0xC0 && b <= STATUS_SYSTEM)
    {
        entry.nParentNumber = ROOT;
        entry.state = b == STATUS_SYSTEM ? EEntryState::System : EEntryState::Protected;
    }
    else if (b == STATUS_FREE_SPACE)
    {
        entry.state = EEntryState::FreeSpace;
        entry.nUnits = view.Word(nOffset + 18);
        return entry;
    }
    else if (b == STATUS_DELETED_DIR)
    {
        entry.state = EEntryState::Deleted;
        entry.bDir = true;
        entry.nDirNumber = view.Byte(nOffset + 13);
        entry.strName = FieldName(view, nOffset + 2, 8);
        return entry;
    }
    else
        entry.state = b == STATUS_DELETED ? EEntryState::Deleted : EEntryState::Other;

    // A directory: a zero extension (its mark), no start and no length; byte 13 its number.
    if (IsListed(entry.state) && view.AllZero(nOffset + 10, 3) && entry.nFirstUnit == 0
        && view.Word(nOffset + 18) == 0)
    {
        entry.bDir = true;
        entry.nDirNumber = view.Byte(nOffset + 13);
        entry.strName = FieldName(view, nOffset + 2, 8);
        return entry;
    }
    ReadFile(view, nOffset, entry);
    return entry;
}
} // namespace

bool IsCsidos(const CVolumeView& view)
{
    const uint64_t nHead = FIRST_CATALOG_BLOCK * 512ull;
    return view.Holds(nHead, 8) && view.Byte(nHead) == FIRST_CATALOG_BLOCK
        && view.Byte(nHead + 1) == 0 && view.Word(nHead + 4) == SIGNATURE
        && view.Word(nHead + 6) == SIGNATURE;
}

CDiskCatalog ReadCsidosCatalog(const CVolumeView& view)
{
    CDiskCatalog catalog;
    CVolumeLayout& layout = catalog.layout;
    layout.nStatedBlocks = view.Word(FIRST_CATALOG_BLOCK * 512ull + 2);
    layout.nUnits = layout.nStatedBlocks;
    layout.nFirstDataUnit = FIRST_DATA_BLOCK;
    layout.nDataOffset = FIRST_DATA_BLOCK * 512ull;
    layout.nCatalogOffset = FIRST_CATALOG_BLOCK * 512ull + BLOCK_HEAD;
    layout.nCatalogBlocks = CatalogBlocks(view);
    layout.nCatalogSlots = layout.nCatalogBlocks * RECORDS_PER_BLOCK;

    bool bEnded = false;
    for (uint32_t nBlock = 0; nBlock < layout.nCatalogBlocks && !bEnded; ++nBlock)
        for (uint32_t nSlot = 0; nSlot < RECORDS_PER_BLOCK && !bEnded; ++nSlot)
        {
            const uint64_t nOffset =
                (FIRST_CATALOG_BLOCK + nBlock) * 512ull + BLOCK_HEAD + nSlot * RECORD;
            if (!view.Holds(nOffset, RECORD))
            {
                catalog.warnings.push_back("the catalog runs past the end of the image");
                bEnded = true;
            }
            else if (view.AllZero(nOffset, RECORD))   // an unused slot ends the catalog
                bEnded = true;
            else
                catalog.entries.push_back(ReadRecord(view, nOffset));
        }
    // Every slot used, and the image ends where the next catalog block could begin.
    const uint64_t nNext = (FIRST_CATALOG_BLOCK + layout.nCatalogBlocks) * 512ull;
    if (!bEnded && layout.nCatalogBlocks + FIRST_CATALOG_BLOCK <= LAST_CATALOG_BLOCK
        && !view.Holds(nNext, 2))
        catalog.warnings.push_back("the catalog runs past the end of the image");
    LinkByDirNumbers(catalog, ROOT);
    return catalog;
}
