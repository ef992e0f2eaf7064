// disk/MkDosRecords.cpp: the MK-DOS catalog as a list of 24-byte records for the writer: read
// with the reader, the free runs of holes and the tail, records inserted and runs taken or given
// back, and the count and blocks-in-use words written in the disk's own convention
// (disk/MkDos.md, "Writing").
#include "disk/MkDosRecords.h"

#include <cstring>

#include "disk/MkDos.h"
#include "disk/VolumeView.h"
#include "disk/WriteCommon.h"

namespace mkdos {
// Blocks of the records in use (files, bad blocks): what word 0o032 follows.
uint32_t UsedBlocks(const CMkDosState& st)
{
    uint32_t nUsed = 0;
    for (size_t i = 0; i + (st.bFree ? 1 : 0) < st.records.size(); ++i)
        if (st.records[i][0] != STATUS_DELETED)
            nUsed += Blocks(st.records[i]);
    return nUsed;
}

bool ReadState(const std::vector<uint8_t>& vol, CMkDosState& st, std::string& strReason)
{
    const CVolumeView view(vol.data(), vol.size(), 0);
    st.catalog = ReadMkDosCatalog(view);
    const CVolumeLayout& layout = st.catalog.layout;
    st.nStated = layout.nStatedBlocks ? layout.nStatedBlocks : uint32_t(vol.size() / 512);
    st.nHeld = uint32_t(vol.size() / 512);
    st.nFirstData = layout.nFirstDataUnit;
    st.nSlotEnd = layout.nDataOffset < vol.size() ? layout.nDataOffset : vol.size();
    if (!st.catalog.warnings.empty())
    {
        strReason = "the catalog runs past the size it states";
        return false;
    }
    // A first data block past the disk's end: the catalog area is larger than the disk.
    if (st.nFirstData > st.nStated)
    {
        strReason = "the catalog runs past the size it states";
        return false;
    }
    strReason = CatalogSoundness(st.catalog, st.nFirstData, st.nStated, false, st.owner);
    if (!strReason.empty())
        return false;
    uint32_t nLive = 0;
    for (const CDiskEntry& entry : st.catalog.entries)
    {
        CRecord rec;
        std::memcpy(rec.data(), vol.data() + entry.nRecordOffset, RECORD);
        st.records.push_back(rec);
        if (entry.state == EEntryState::FreeSpace)
            st.bFree = true;
        else if (entry.nStatus != STATUS_DELETED)
            ++nLive;
    }
    const uint32_t nAll = uint32_t(st.records.size() - (st.bFree ? 1 : 0));
    st.bCountAll = layout.nCountWord == nAll && nAll != nLive;
    st.nUsedBefore = UsedBlocks(st);
    return true;
}

void WriteState(std::vector<uint8_t>& vol, const CMkDosState& st)
{
    for (size_t i = 0; i < st.records.size(); ++i)
        std::memcpy(vol.data() + CATALOG + i * RECORD, st.records[i].data(), RECORD);
    const int nCounted = st.nNewLive + (st.bCountAll ? st.nNewDeleted : 0);
    // A count past the records (0o177777 on a disk that does not keep it) stays past them: the
    // reader ends the catalog where the count is reached, and a count wrapped to 0 ends it at once.
    const uint32_t nCount = GetWord(vol, COUNT_WORD) + uint32_t(nCounted);
    SetWord(vol, COUNT_WORD, uint16_t(nCount < 0xFFFF ? nCount : 0xFFFF));
    // Changed by the blocks taken less the blocks freed: whatever the disk counts in it stays.
    SetWord(vol, USED_WORD, uint16_t(GetWord(vol, USED_WORD) + UsedBlocks(st) - st.nUsedBefore));
}

uint32_t StartWithoutBlocks(const CMkDosState& st, uint32_t nStart)
{
    if (nStart < st.nStated)
        return nStart;
    return st.nFirstData < st.nStated ? st.nFirstData : st.nStated - 1;
}

bool RoomForRecord(const CMkDosState& st)
{
    return CATALOG + (st.records.size() + 1) * RECORD <= st.nSlotEnd;
}

uint32_t SlotsOf(const CMkDosState& st)
{
    return uint32_t(st.nSlotEnd > CATALOG ? (st.nSlotEnd - CATALOG) / RECORD : 0);
}

// The free blocks of a run from nStart, at most nBlocks, up to the first block held or past the
// disk: a hole or the tail as far as it is really free. A block past the volume's bytes (a
// hard-disk partition may be smaller than the size its catalog states) is never free.
uint32_t FreeRun(const CMkDosState& st, uint32_t nStart, uint32_t nBlocks, int nOwnEntry)
{
    uint32_t n = 0;
    while (n < nBlocks && nStart + n >= st.nFirstData && nStart + n < st.nStated
           && nStart + n < st.nHeld
           && (st.owner[nStart + n] < 0 || st.owner[nStart + n] == nOwnEntry))
        ++n;
    return n;
}

bool IsHole(const CMkDosState& st, size_t i)
{
    return i < st.records.size() && (st.records[i][0] == STATUS_DELETED || (st.bFree && i + 1 == st.records.size()));
}

// The first hole (catalog order) or else the tail that holds nBlocks, not record nSkip; -1 if
// none. Splitting a hole for a new record needs a record more: without one (bRecordFree false)
// only a deleted record of exactly nBlocks will do, and bFull tells that the catalog stood in
// the way. nBest gets the largest free run met.
int FindRun(const CMkDosState& st, uint32_t nBlocks, size_t nSkip, bool bRecordFree,
            uint32_t& nBest, bool& bFull)
{
    int nFound = -1;
    nBest = 0;
    bFull = false;
    for (size_t i = 0; i < st.records.size(); ++i)
    {
        if (i == nSkip || !IsHole(st, i) || st.catalog.entries[i].bDir)
            continue;
        const uint32_t nRun = FreeRun(st, Start(st.records[i]), Blocks(st.records[i]), -1);
        nBest = nRun > nBest ? nRun : nBest;
        if (nRun < nBlocks || nFound >= 0)
            continue;
        const bool bExact = st.records[i][0] == STATUS_DELETED && Blocks(st.records[i]) == nBlocks
                            && nRun == nBlocks && !(st.bFree && i + 1 == st.records.size());
        if (bRecordFree || bExact)
            nFound = int(i);
        else
            bFull = true;
    }
    if (nFound >= 0)
        bFull = false;
    return nFound;
}

// Gives the run [nStart, nStart + nBlocks) after record i back: to the hole or tail right after
// it when that run begins where this one ends, else as a deleted record after it (when a record
// fits and the count will not take it for the free-space record), else to nobody.
void FreeAfter(CMkDosState& st, size_t i, uint32_t nStart, uint32_t nBlocks, const CRecord& old)
{
    if (nBlocks == 0)
        return;
    const size_t nNext = i + 1;
    if (IsHole(st, nNext) && Start(st.records[nNext]) == nStart + nBlocks
        && Start(st.records[nNext]) < st.nStated)
    {
        SetRun(st.records[nNext], nStart, Blocks(st.records[nNext]) + nBlocks);
        return;
    }
    const bool bBeforeFree = st.bFree && nNext + 1 == st.records.size();
    if (!RoomForRecord(st) || (bBeforeFree && !st.bCountAll))
        return;
    CRecord rec = old;
    rec[0] = STATUS_DELETED;
    SetRun(rec, nStart, nBlocks);
    st.records.insert(st.records.begin() + long(nNext), rec);
    st.catalog.entries.insert(st.catalog.entries.begin() + long(nNext), CDiskEntry());
    st.catalog.entries[nNext].state = EEntryState::Deleted;
    ++st.nNewDeleted;
}

// Takes nBlocks from the front of hole or tail h.
void TakeFront(CMkDosState& st, size_t h, uint32_t nBlocks)
{
    SetRun(st.records[h], Start(st.records[h]) + nBlocks, Blocks(st.records[h]) - nBlocks);
}

void SetFileWords(CRecord& rec, uint32_t nStart, const std::vector<uint8_t>& data)
{
    SetRun(rec, nStart, uint32_t((data.size() + 511) / 512));
    SetRecWord(rec, 22, uint16_t(data.size() & 0xFFFF));   // the low 16 bits, as MK-DOS keeps it
    if (data.empty() && rec[0] != 0)
        rec[0] = 0;   // status 1 with no blocks and no length would read as an AO-DOS directory
}

void CopyData(std::vector<uint8_t>& vol, uint32_t nStart, const std::vector<uint8_t>& data)
{
    const uint64_t nOffset = nStart * 512ull;
    const uint64_t nEnd = nOffset + (data.size() + 511) / 512 * 512;
    if (data.empty())   // no blocks: the start of an empty file may lie past the volume
        return;
    std::memcpy(vol.data() + nOffset, data.data(), data.size());
    std::memset(vol.data() + nOffset + data.size(), 0, size_t(nEnd - nOffset - data.size()));
}

// A new record before hole or tail h, taking nBlocks from its front.
bool InsertBefore(CMkDosState& st, size_t h, const CRecord& rec, uint32_t nBlocks)
{
    const bool bExact = st.records[h][0] == STATUS_DELETED && Blocks(st.records[h]) == nBlocks
                        && !(st.bFree && h + 1 == st.records.size());
    if (bExact)   // the hole's own record becomes the file's
    {
        st.records[h] = rec;
        ++st.nNewLive;
        if (st.bCountAll)
            --st.nNewLive;   // the deleted record was counted already
        return true;
    }
    if (!RoomForRecord(st))
        return false;
    TakeFront(st, h, nBlocks);
    st.records.insert(st.records.begin() + long(h), rec);
    st.catalog.entries.insert(st.catalog.entries.begin() + long(h), CDiskEntry());
    ++st.nNewLive;
    return true;
}
} // namespace mkdos
