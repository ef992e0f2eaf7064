// disk/Andos.cpp: the ANDOS catalog: the boot sector's parameters, the FAT12 chains, the root
// directory and the subdirectories below it (disk/Andos.md).
#include "disk/Andos.h"

#include "disk/CatalogTree.h"

namespace {
const uint64_t RECORD = 32;
// FAT12 numbers clusters below 0xFF7 (0xFF7: bad, 0xFF8 and up: the end of a chain), so a
// chain stops at any value of nUnits or more, the end mark among them.
const uint32_t MAX_UNITS = 0xFF7;

const uint8_t NAME_DELETED = 0xE5;
const uint8_t NAME_E5 = 0x05;        // stands for a first name byte 0xE5 (the BK's `Е`)
const uint8_t ATTR_READ_ONLY = 0x01;
const uint8_t ATTR_SYSTEM = 0x04;
const uint8_t ATTR_LABEL = 0x08;
const uint8_t ATTR_DIR = 0x10;
const uint8_t ATTR_LONG_NAME = 0x0F;

bool HasText(const CVolumeView& view, uint64_t nFrom, uint64_t nTo, const char* szText)
{
    for (uint64_t n = nFrom; n < nTo; ++n)
    {
        uint64_t i = 0;
        while (szText[i] && n + i < nTo && view.Byte(n + i) == uint8_t(szText[i]))
            ++i;
        if (!szText[i])
            return true;
    }
    return false;
}

CVolumeLayout ReadLayout(const CVolumeView& view)
{
    CVolumeLayout layout;
    const uint32_t nPerCluster = view.Byte(0x0D);
    const uint32_t nReserved = view.Word(0x0E);
    const uint32_t nPerFat = view.Word(0x16);
    const uint32_t nRootEntries = view.Word(0x11);
    layout.nStatedBlocks = view.Word(0x13);
    layout.nUnitBytes = nPerCluster * 512;
    layout.nFatOffset = nReserved * 512ull;
    layout.nFatBytes = nPerFat * 512;
    layout.nFatCopies = view.Byte(0x10);
    layout.nCatalogOffset = (nReserved + uint64_t(layout.nFatCopies) * nPerFat) * 512;
    layout.nCatalogSlots = nRootEntries;
    const uint64_t nRootSectors = (nRootEntries * RECORD + 511) / 512;
    layout.nDataOffset = layout.nCatalogOffset + nRootSectors * 512;
    layout.nFirstDataUnit = 2;
    const uint64_t nDataSector = layout.nDataOffset / 512;
    uint64_t nUnits = 2;
    if (layout.nStatedBlocks > nDataSector && nPerCluster != 0)
        nUnits += (layout.nStatedBlocks - nDataSector) / nPerCluster;
    // Entries the FAT can hold: 12 bits each.
    const uint64_t nFatEntries = layout.nFatBytes * 2ull / 3;
    nUnits = nUnits < nFatEntries ? nUnits : nFatEntries;
    layout.nUnits = uint32_t(nUnits < MAX_UNITS ? nUnits : MAX_UNITS);
    layout.fat.resize(layout.nUnits);
    for (uint32_t n = 0; n < layout.nUnits; ++n)
    {
        const uint16_t w = view.Word(layout.nFatOffset + n * 3ull / 2);
        layout.fat[n] = uint16_t(n % 2 ? w >> 4 : w & 0xFFF);
    }
    return layout;
}

uint64_t ClusterOffset(const CVolumeLayout& layout, uint32_t nCluster)
{
    return layout.nDataOffset + uint64_t(nCluster - 2) * layout.nUnitBytes;
}

// The chain from the entry's first cluster, stopping at its end, at a value that is no
// cluster, or at a cluster met before in it (WARN_CHAIN_LOOP). A directory's chain also stops
// at a cluster another directory holds (WARN_DIR_LOOP): no directory is read twice.
void FollowChain(const CVolumeLayout& layout, CDiskEntry& entry, std::vector<bool>& dirClusters)
{
    std::vector<bool> seen(layout.nUnits);
    for (uint32_t n = entry.nFirstUnit; n >= 2 && n < layout.nUnits; n = layout.fat[n])
    {
        if (seen[n])
        {
            entry.nWarnings |= WARN_CHAIN_LOOP;
            break;
        }
        if (entry.bDir && dirClusters[n])
        {
            entry.nWarnings |= WARN_DIR_LOOP;
            break;
        }
        seen[n] = true;
        if (entry.bDir)
            dirClusters[n] = true;
        entry.chain.push_back(n);
    }
    entry.nUnits = uint32_t(entry.chain.size());
}

// The byte ranges of the first nBytes of the chain, neighbouring clusters joined.
void MapData(const CVolumeLayout& layout, CDiskEntry& entry, uint64_t nBytes)
{
    for (uint32_t nCluster : entry.chain)
    {
        if (nBytes == 0)
            break;
        const uint64_t nOffset = ClusterOffset(layout, nCluster);
        const uint64_t nLength = nBytes < layout.nUnitBytes ? nBytes : layout.nUnitBytes;
        if (!entry.data.empty()
            && entry.data.back().nOffset + entry.data.back().nLength == nOffset)
            entry.data.back().nLength += nLength;
        else
            entry.data.push_back({nOffset, nLength});
        nBytes -= nLength;
    }
    if (nBytes > 0 && !(entry.nWarnings & WARN_CHAIN_LOOP))
        entry.nWarnings |= WARN_OVER_BLOCKS;
}

EEntryState StateOf(const CVolumeView& view, uint64_t nOffset)
{
    const uint8_t b = view.Byte(nOffset);
    const uint8_t nAttributes = view.Byte(nOffset + 0x0B);
    if (b == NAME_DELETED)
        return EEntryState::Deleted;
    if (nAttributes == ATTR_LONG_NAME || (nAttributes & ATTR_LABEL) || b == '.')
        return EEntryState::Other;
    if (nAttributes & ATTR_SYSTEM)
        return EEntryState::System;
    return nAttributes & ATTR_READ_ONLY ? EEntryState::Protected : EEntryState::Live;
}

CDiskEntry ReadRecord(const CVolumeView& view, const CVolumeLayout& layout, uint64_t nOffset,
                      int nParent, std::vector<bool>& dirClusters)
{
    CDiskEntry entry;
    entry.nRecordOffset = nOffset;
    entry.nParent = nParent;
    entry.state = StateOf(view, nOffset);
    entry.nStatus = view.Byte(nOffset + 0x0B);
    entry.strName = JoinNameExt(FieldName(view, nOffset, 8), FieldName(view, nOffset + 8, 3));
    if (!entry.strName.empty() && uint8_t(entry.strName[0]) == NAME_E5)
        entry.strName[0] = char(NAME_DELETED);
    entry.nFirstUnit = view.Word(nOffset + 0x1A);
    if (!IsListed(entry.state))
        return entry;
    entry.bDir = (entry.nStatus & ATTR_DIR) != 0;
    FollowChain(layout, entry, dirClusters);
    if (entry.bDir)
        MapData(layout, entry, uint64_t(entry.nUnits) * layout.nUnitBytes);
    else
    {
        entry.nLoad = view.Word(nOffset + 0x16);   // the time field of MS-DOS
        entry.nSize = view.Dword(nOffset + 0x1C);
        MapData(layout, entry, entry.nSize);
    }
    CheckDataHeld(view, entry);
    return entry;
}
} // namespace

bool IsAndos(const CVolumeView& view)
{
    const uint8_t nPerCluster = view.Byte(0x0D);
    const uint8_t nFats = view.Byte(0x10);
    const uint16_t nRootEntries = view.Word(0x11);
    return view.Holds(0, 0x3E) && view.Word(0x0B) == 512 && nPerCluster != 0
        && (nPerCluster & (nPerCluster - 1)) == 0 && view.Word(0x0E) >= 1
        && (nFats == 1 || nFats == 2) && nRootEntries != 0 && nRootEntries % 16 == 0
        && view.Word(0x13) != 0 && view.Byte(0x15) >= 0xF0 && view.Word(0x16) != 0
        && (HasText(view, 3, 11, "ANDOS") || HasText(view, 0x36, 0x3B, "FAT12"));
}

CDiskCatalog ReadAndosCatalog(const CVolumeView& view)
{
    CDiskCatalog catalog;
    catalog.layout = ReadLayout(view);
    const CVolumeLayout& layout = catalog.layout;
    std::vector<bool> dirClusters(layout.nUnits);

    // The root, then each directory met, in the order met: {records, the entry naming them}.
    struct CPending { std::vector<CByteRange> ranges; int nDir; };
    std::vector<CPending> pending = {{{{layout.nCatalogOffset, layout.nCatalogSlots * RECORD}}, -1}};
    for (size_t nNext = 0; nNext < pending.size(); ++nNext)
    {
        const CPending dir = pending[nNext];
        bool bEnded = false;
        for (const CByteRange& range : dir.ranges)
            for (uint64_t n = 0; n + RECORD <= range.nLength && !bEnded; n += RECORD)
            {
                const uint64_t nOffset = range.nOffset + n;
                if (!view.Holds(nOffset, RECORD))
                {
                    if (dir.nDir < 0)
                        catalog.warnings.push_back("the catalog runs past the end of the image");
                    bEnded = true;
                }
                else if (view.Byte(nOffset) == 0)   // the end of the directory
                    bEnded = true;
                else
                {
                    catalog.entries.push_back(
                        ReadRecord(view, layout, nOffset, dir.nDir, dirClusters));
                    const CDiskEntry& entry = catalog.entries.back();
                    if (entry.bDir)
                        pending.push_back({entry.data, int(catalog.entries.size() - 1)});
                }
            }
    }
    return catalog;
}
