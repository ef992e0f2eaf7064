// disk/MkDos.cpp: the MK-DOS catalog: header words, 24-byte records from 0o500, where the
// catalog ends, and the size of a file from its 16-bit length word (disk/MkDos.md).
#include "disk/MkDos.h"

#include "disk/CatalogTree.h"

namespace {
const uint64_t COUNT_WORD = 0x18;       // 0o030: entries in use, deleted ones not counted
const uint64_t SIGNATURE_WORD = 0x100;  // 0o400: 0o123456 on every disk of the family
const uint64_t WRITER_WORD = 0x102;     // 0o402: who wrote the disk
const uint64_t DISK_SIZE_WORD = 0x136;  // 0o466: disk size in blocks
const uint64_t FIRST_DATA_WORD = 0x138; // 0o470: first data block
const uint64_t CATALOG = 0x140;         // 0o500: the first record
const uint64_t RECORD = 24;
const uint16_t AO_DOS_FILL = 0xF6F6;    // 0o173366: what AO-DOS fills unused words with
const uint32_t DEFAULT_FIRST_DATA = 20;

const uint8_t STATUS_DELETED = 0xFF;    // 0o377
const uint8_t STATUS_BAD = 0x80;        // 0o200
const uint8_t DIR_MARK = 0x7F;          // byte 2 of an MK-DOS or NORD directory

bool StartsWithText(const CVolumeView& view, uint64_t nFrom, uint64_t nTo, const char* szText)
{
    for (uint64_t n = nFrom; n < nTo; ++n)
    {
        uint64_t i = 0;
        while (szText[i] && view.Byte(n + i) == uint8_t(szText[i]))
            ++i;
        if (!szText[i])
            return true;
    }
    return false;
}

// The catalog area ends at the first data block; 20 when the word is absent or AO-DOS fill.
uint64_t CatalogEnd(const CVolumeView& view)
{
    const uint16_t nFirstData = view.Word(FIRST_DATA_WORD);
    if (nFirstData == 0 || nFirstData == AO_DOS_FILL)
        return DEFAULT_FIRST_DATA * 512ull;
    return nFirstData * 512ull;
}

// One record that is neither the end of the catalog nor past the image.
CDiskEntry ReadRecord(const CVolumeView& view, uint64_t nOffset)
{
    CDiskEntry entry;
    entry.nRecordOffset = nOffset;
    entry.nStatus = view.Byte(nOffset);
    entry.nParentNumber = view.Byte(nOffset + 1);
    entry.nFirstUnit = view.Word(nOffset + 16);
    const uint16_t nBlocks = view.Word(nOffset + 18);
    const uint16_t nLoad = view.Word(nOffset + 20);
    const uint16_t nLength = view.Word(nOffset + 22);
    const bool bMarked = view.Byte(nOffset + 2) == DIR_MARK;
    entry.strName = bMarked ? FieldName(view, nOffset + 3, 13) : FieldName(view, nOffset + 2, 14);
    entry.nUnits = nBlocks;
    if (entry.nStatus == STATUS_DELETED)
    {
        entry.state = EEntryState::Deleted;
        entry.bDir = bMarked;
        return entry;
    }
    if (entry.nStatus == STATUS_BAD)
    {
        entry.state = EEntryState::Bad;
        return entry;
    }
    // AO-DOS writes a directory with no mark: a non-zero status, no blocks and no length.
    if (bMarked || (entry.nStatus != 0 && nBlocks == 0 && nLength == 0))
    {
        entry.bDir = true;
        entry.nDirNumber = entry.nStatus;
        entry.nUnits = 0;
        return entry;
    }
    if (entry.nStatus == 1)
        entry.state = EEntryState::Protected;
    else if (entry.nStatus == 4)
        entry.state = EEntryState::System;
    entry.nLoad = nLoad;
    entry.nSize = MkDosFileSize(nBlocks, nLength, entry.nWarnings);
    if (entry.nSize > 0)
        entry.data.push_back({entry.nFirstUnit * 512ull, entry.nSize});
    CheckDataHeld(view, entry);
    return entry;
}

CDiskEntry FreeSpaceRecord(const CVolumeView& view, uint64_t nOffset)
{
    CDiskEntry entry;
    entry.state = EEntryState::FreeSpace;
    entry.nRecordOffset = nOffset;
    entry.nStatus = view.Byte(nOffset);
    entry.strName = FieldName(view, nOffset + 2, 14);
    entry.nFirstUnit = view.Word(nOffset + 16);
    entry.nUnits = view.Word(nOffset + 18);
    return entry;
}
} // namespace

bool IsMkDos(const CVolumeView& view)
{
    return view.Holds(SIGNATURE_WORD, 2) && view.Word(SIGNATURE_WORD) == 0xA72E;
}

std::string MkDosWriter(const CVolumeView& view)
{
    switch (view.Word(WRITER_WORD))
    {
    case 0x5318: return "MK-DOS";   // 0o51414
    case 0x95D0: return "NORD";     // 0o112720
    case AO_DOS_FILL: return "AO-DOS";
    }
    if (StartsWithText(view, 3, 12, "AO-DOS"))
        return "AO-DOS";
    if (StartsWithText(view, 3, 12, "NORD"))
        return "NORD";
    return "";
}

uint32_t MkDosFileSize(uint32_t nBlocks, uint16_t nLengthWord, uint8_t& nWarnings)
{
    const uint64_t nHigh = nBlocks * 512ull;
    if (nLengthWord > nHigh)   // the blocks end the data: the next file starts after them
    {
        nWarnings |= WARN_OVER_BLOCKS;
        return uint32_t(nHigh);
    }
    if (nBlocks == 0)
        return 0;
    const uint64_t nLow = nHigh - 512;
    if (nLengthWord > nLow)
        return nLengthWord;
    // The word keeps the low 16 bits: the size is the one value L + 65536 k in the last block.
    const uint64_t nSize = nLengthWord + 65536ull * ((nLow - nLengthWord) / 65536 + 1);
    return uint32_t(nSize <= nHigh ? nSize : nLengthWord);   // no k fits: spare blocks, keep L
}

CDiskCatalog ReadMkDosCatalog(const CVolumeView& view)
{
    CDiskCatalog catalog;
    CVolumeLayout& layout = catalog.layout;
    const uint64_t nCatalogEnd = CatalogEnd(view);
    layout.nStatedBlocks = view.Word(DISK_SIZE_WORD);
    layout.nUnits = layout.nStatedBlocks;
    layout.nFirstDataUnit = uint32_t(nCatalogEnd / 512);
    layout.nDataOffset = nCatalogEnd;
    layout.nCatalogOffset = CATALOG;
    layout.nCatalogSlots = uint32_t((nCatalogEnd - CATALOG) / RECORD);
    layout.nCountWord = view.Word(COUNT_WORD);

    uint32_t nCounted = 0;
    for (uint64_t nOffset = CATALOG; nOffset + RECORD <= nCatalogEnd; nOffset += RECORD)
    {
        if (!view.Holds(nOffset, RECORD))
        {
            if (nCounted != layout.nCountWord)
                catalog.warnings.push_back("the catalog runs past the end of the image");
            break;
        }
        // The free-space record ends the catalog: found by the count, by its zero name, or by
        // a start at the disk's end (a disk that counts its deleted entries, or AO-DOS fill).
        const uint16_t nStart = view.Word(nOffset + 16);
        if (nCounted == layout.nCountWord || view.AllZero(nOffset + 2, 14)
            || (layout.nStatedBlocks != 0 && nStart >= layout.nStatedBlocks))
        {
            catalog.entries.push_back(FreeSpaceRecord(view, nOffset));
            break;
        }
        catalog.entries.push_back(ReadRecord(view, nOffset));
        if (catalog.entries.back().nStatus != STATUS_DELETED)
            ++nCounted;
    }
    LinkByDirNumbers(catalog, 0);
    return catalog;
}
