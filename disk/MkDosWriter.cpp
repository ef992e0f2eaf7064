// disk/MkDosWriter.cpp: putting a file into an MK-DOS volume (NORD and AO-DOS disks too): the
// records from 0o500 kept in block order where the room allows, holes of deleted records and the
// free tail taken first-fit, the count word and the blocks-in-use word kept in the disk's own
// convention (disk/MkDos.md, "Writing").
#include <array>
#include <cstring>

#include "disk/FsWriter.h"
#include "disk/MkDos.h"
#include "disk/VolumeView.h"
#include "disk/WriteCommon.h"

namespace {
const uint64_t COUNT_WORD = 0x18;   // 0o030: entries in use
const uint64_t USED_WORD = 0x1A;    // 0o032: blocks in use
const uint64_t CATALOG = 0x140;     // 0o500
const uint64_t RECORD = 24;
const uint8_t STATUS_DELETED = 0xFF;
const uint8_t DIR_MARK = 0x7F;
const uint8_t MAX_DIR_NUMBER = 0x7E;   // 0o176

using CRecord = std::array<uint8_t, RECORD>;

uint16_t RecWord(const CRecord& rec, size_t n) { return uint16_t(rec[n] | rec[n + 1] << 8); }
void SetRecWord(CRecord& rec, size_t n, uint16_t w)
{
    rec[n] = uint8_t(w & 0xFF);
    rec[n + 1] = uint8_t(w >> 8);
}
uint16_t Start(const CRecord& rec) { return RecWord(rec, 16); }
uint16_t Blocks(const CRecord& rec) { return RecWord(rec, 18); }
void SetRun(CRecord& rec, uint32_t nStart, uint32_t nBlocks)
{
    SetRecWord(rec, 16, uint16_t(nStart));
    SetRecWord(rec, 18, uint16_t(nBlocks));
}

// The catalog as records, the free-space record last when the disk has one; what the reader
// made of it; and the conventions of this disk.
struct CMkDosState
{
    CDiskCatalog catalog;
    std::vector<CRecord> records;   // from 0o500 up to the free-space record
    bool bFree = false;             // records.back() is the free-space record
    uint32_t nStated = 0;           // disk size in blocks
    uint32_t nFirstData = 0;
    uint64_t nSlotEnd = 0;          // records must end here
    bool bCountAll = false;         // the count word counts deleted records too (NORD)
    std::vector<int> owner;         // per block: the listed or bad entry holding it, or -1
    int nNewLive = 0;               // records added that the count counts either way
    int nNewDeleted = 0;            // deleted records added
    uint32_t nUsedBefore = 0;       // blocks of the records in use as read
};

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
    st.nFirstData = layout.nFirstDataUnit;
    st.nSlotEnd = layout.nDataOffset < vol.size() ? layout.nDataOffset : vol.size();
    if (!st.catalog.warnings.empty())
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
    SetWord(vol, COUNT_WORD, uint16_t(GetWord(vol, COUNT_WORD) + nCounted));
    // Changed by the blocks taken less the blocks freed: whatever the disk counts in it stays.
    SetWord(vol, USED_WORD, uint16_t(GetWord(vol, USED_WORD) + UsedBlocks(st) - st.nUsedBefore));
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
// disk: a hole or the tail as far as it is really free.
uint32_t FreeRun(const CMkDosState& st, uint32_t nStart, uint32_t nBlocks, int nOwnEntry)
{
    uint32_t n = 0;
    while (n < nBlocks && nStart + n >= st.nFirstData && nStart + n < st.nStated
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
    if (!data.empty())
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


CRecord NamedRecord(uint8_t nStatus, uint8_t nParent, const std::string& strField)
{
    CRecord rec{};
    rec[0] = nStatus;
    rec[1] = nParent;
    for (size_t n = 0; n < 14; ++n)
        rec[2 + n] = n < strField.size() ? uint8_t(strField[n]) : uint8_t(' ');
    return rec;
}

CPutResult Done(EPutOutcome outcome, uint16_t nLoad)
{
    CPutResult result;
    result.outcome = outcome;
    result.nLoad = nLoad;
    return result;
}

CPutResult AddFile(std::vector<uint8_t>& vol, CMkDosState& st, const CFsPut& put, uint8_t nDir)
{
    const std::vector<uint8_t>& data = *put.pData;
    const uint32_t nBlocks = uint32_t((data.size() + 511) / 512);
    uint32_t nBest = 0;
    bool bFull = false;
    const int h = FindRun(st, nBlocks, size_t(-1), RoomForRecord(st), nBest, bFull);
    if (bFull)
        return CatalogFull(put.strName, SlotsOf(st));
    if (h < 0)
        return NoRoom(put.strName, nBest * 512ull, data.size(), true);
    CRecord rec = NamedRecord(0, nDir, put.strName);
    SetRecWord(rec, 20, put.nLoad);
    uint32_t nStart = Start(st.records[size_t(h)]);
    if (nStart >= st.nStated)   // an empty file at a full tail: a start there would end the catalog
        nStart = st.nFirstData;
    SetFileWords(rec, nStart, data);
    InsertBefore(st, size_t(h), rec, nBlocks);
    CopyData(vol, nStart, data);
    WriteState(vol, st);
    return Done(EPutOutcome::Added, put.nLoad);
}

// The record keeps its place; its blocks grow into the free run right after them, or the file
// moves to the first run that holds it and its old blocks are given back.
CPutResult ReplaceFile(std::vector<uint8_t>& vol, CMkDosState& st, const CFsPut& put, size_t j)
{
    const std::vector<uint8_t>& data = *put.pData;
    const uint32_t nBlocks = uint32_t((data.size() + 511) / 512);
    const CRecord old = st.records[j];
    const uint32_t nStart = Start(old), nOld = Blocks(old);
    const size_t nNext = j + 1;
    uint32_t nAfter = 0;
    if (IsHole(st, nNext) && Start(st.records[nNext]) == nStart + nOld)
        nAfter = FreeRun(st, Start(st.records[nNext]), Blocks(st.records[nNext]), -1);
    uint32_t nNewStart = nStart;
    if (nBlocks <= nOld)
        FreeAfter(st, j, nStart + nBlocks, nOld - nBlocks, old);
    else if (nBlocks <= nOld + nAfter)
        TakeFront(st, nNext, nBlocks - nOld);
    else
    {
        uint32_t nBest = 0;
        bool bFull = false;
        const int h = FindRun(st, nBlocks, j, true, nBest, bFull);
        if (h < 0)
        {
            const uint32_t nInPlace = nOld + nAfter;
            return NoRoom(put.strName, (nBest > nInPlace ? nBest : nInPlace) * 512ull,
                          data.size(), true);
        }
        nNewStart = Start(st.records[size_t(h)]);
        TakeFront(st, size_t(h), nBlocks);
        FreeAfter(st, j, nStart, nOld, old);
    }
    CRecord& rec = st.records[j];
    const uint16_t nLoad = put.bForceLoad ? put.nLoad : RecWord(old, 20);
    SetRecWord(rec, 20, nLoad);
    SetFileWords(rec, nNewStart, data);
    CopyData(vol, nNewStart, data);
    WriteState(vol, st);
    return Done(EPutOutcome::Replaced, nLoad);
}

// A new directory before the free-space record, in the style the disk already holds: AO-DOS
// (no mark, 14-byte name) when any directory has no mark or AO-DOS wrote the disk, else MK-DOS
// (0x7F, then 13 bytes). Its start word is informative: the first block of the free tail.
bool IsAoDosStyle(const std::vector<uint8_t>& vol, const CMkDosState& st)
{
    bool bMarked = false;
    for (const CDiskEntry& entry : st.catalog.entries)
        if (entry.bDir && IsListed(entry.state))
        {
            if (vol[entry.nRecordOffset + 2] != DIR_MARK)
                return true;
            bMarked = true;
        }
    const CVolumeView view(vol.data(), vol.size(), 0);
    return !bMarked && MkDosWriter(view) == "AO-DOS";
}

std::string DirField(const std::string& strName, bool bAoDos)
{
    std::string str = strName.substr(0, bAoDos ? 14 : 13);
    while (!str.empty() && str.back() == ' ')
        str.pop_back();
    return str;
}

CPutResult CreateDir(std::vector<uint8_t>& vol, CMkDosState& st, const std::string& strName,
                     uint8_t nParent, bool bAoDos)
{
    if (!RoomForRecord(st))
        return CatalogFull(strName, SlotsOf(st));
    bool used[256] = {};
    uint16_t nLoad = 0;
    bool bLoadSeen = false;
    for (const CDiskEntry& entry : st.catalog.entries)
    {
        if (entry.bDir && IsListed(entry.state))
        {
            used[entry.nDirNumber] = true;
            if (!bLoadSeen)
                nLoad = GetWord(vol, entry.nRecordOffset + 20);   // NORD gives them 0o1000
            bLoadSeen = true;
        }
        if (IsListed(entry.state))
            used[entry.nParentNumber] = true;   // an orphan's number would adopt it
    }
    uint8_t nNumber = 1;
    while (nNumber <= MAX_DIR_NUMBER && used[nNumber])
        ++nNumber;
    if (nNumber > MAX_DIR_NUMBER)
    {
        CPutResult result = CatalogFull(strName, SlotsOf(st));
        result.strReason = "no directory number left for " + strName + " (all "
                           + std::to_string(MAX_DIR_NUMBER) + " in use)";
        return result;
    }
    CRecord rec = NamedRecord(nNumber, nParent, bAoDos ? strName : "\x7F" + strName);
    const size_t nAt = st.bFree ? st.records.size() - 1 : st.records.size();
    // The reader ends the catalog at a start at or past the disk's end (the NORD rule): a
    // directory made when the disk is full takes the first data block instead.
    uint32_t nTail = st.bFree ? Start(st.records.back()) : st.nFirstData;
    if (nTail >= st.nStated)
        nTail = st.nFirstData;
    SetRun(rec, nTail, 0);
    SetRecWord(rec, 20, nLoad);
    st.records.insert(st.records.begin() + long(nAt), rec);
    st.catalog.entries.insert(st.catalog.entries.begin() + long(nAt), CDiskEntry());
    ++st.nNewLive;
    WriteState(vol, st);
    return Done(EPutOutcome::Added, 0);
}

class CMkDosFsWriter : public CFsWriter
{
public:
    bool LegalName(const std::string& strName, std::string& strLegal,
                   std::string& strReason) const override;
    CPutResult Put(std::vector<uint8_t>& vol, const CFsPut& put) const override;
    std::vector<CByteRange> CatalogAreas(const CDiskCatalog& catalog) const override;
    bool Make(uint32_t nBlocks, const std::vector<uint8_t>& boot, std::vector<uint8_t>& image,
              std::string& strReason) const override;
};

bool CMkDosFsWriter::LegalName(const std::string& strName, std::string& strLegal,
                               std::string& strReason) const
{
    strReason = NameBytesReason(strName);
    if (!strReason.empty())
        return false;
    std::string str = strName;
    while (!str.empty() && str.back() == ' ')
        str.pop_back();
    const size_t nDot = str.rfind('.');
    if (str.size() > 14 && nDot != std::string::npos && nDot > 0 && str.size() - nDot <= 13)
    {
        // Cut in the base, the extension (with its dot) kept whole.
        const std::string strExt = str.substr(nDot);
        std::string strBase = str.substr(0, 14 - strExt.size());
        while (!strBase.empty() && strBase.back() == ' ')
            strBase.pop_back();
        str = strBase.empty() ? "" : strBase + strExt;
    }
    else if (str.size() > 14)
    {
        str.resize(14);
        while (!str.empty() && str.back() == ' ')
            str.pop_back();
    }
    if (str.empty())
    {
        strReason = "an empty name";
        return false;
    }
    strLegal = str;
    return true;
}

CPutResult CMkDosFsWriter::Put(std::vector<uint8_t>& vol, const CFsPut& put) const
{
    CMkDosState st;
    std::string strReason;
    if (!ReadState(vol, st, strReason))
        return Refused(EPutRefusal::UnsoundCatalog, put.strName, "unsound catalog: " + strReason);
    const bool bAoDos = IsAoDosStyle(vol, st);
    int nDir = -1;
    uint8_t nDirNumber = 0;
    std::vector<std::string> dirPath;
    size_t nCreated = 0;
    for (const std::string& strRaw : *put.pDirPath)
    {
        std::string strDir = DirField(strRaw, bAoDos);
        strReason = NameBytesReason(strRaw);
        if (!strReason.empty() || strDir.empty())
            return Refused(EPutRefusal::BadName, strRaw,
                           strRaw + ": " + (strReason.empty() ? "an empty name" : strReason));
        dirPath.push_back(strDir);
        const int c = FindChild(st.catalog, nDir, strDir, false);
        if (c >= 0 && !st.catalog.entries[size_t(c)].bDir)
        {
            CPutResult result = Refused(EPutRefusal::NotADirectory, put.strName,
                                        strDir + " is a file, not a directory");
            result.strOther = strDir;
            return result;
        }
        if (c < 0)
        {
            CPutResult made = CreateDir(vol, st, strDir, nDirNumber, bAoDos);
            if (made.outcome == EPutOutcome::Refused)
                return made;
            ++nCreated;
            st = CMkDosState();
            if (!ReadState(vol, st, strReason))
                return Refused(EPutRefusal::UnsoundCatalog, put.strName, "unsound catalog: " + strReason);
            nDir = FindChild(st.catalog, nDir, strDir, false);
            if (nDir < 0)
                return Refused(EPutRefusal::UnsoundCatalog, put.strName,
                               "unsound catalog: the new directory " + strDir + " reads back wrong");
        }
        else
            nDir = c;
        nDirNumber = st.catalog.entries[size_t(nDir)].nDirNumber;
    }
    CPutResult result;
    const int f = FindChild(st.catalog, nDir, put.strName, false);
    if (f >= 0 && st.catalog.entries[size_t(f)].bDir)
    {
        result = Refused(EPutRefusal::IsADirectory, put.strName, put.strName + " is a directory");
        result.strOther = put.strName;
    }
    else if (put.pData->size() > 0xFFFFull * 512)
        result = Refused(EPutRefusal::TooLarge, put.strName,
                         put.strName + " is larger than the 33,553,920 bytes an MK-DOS record states");
    else if (f >= 0 && put.bNoClobber)
        result = Done(EPutOutcome::Kept, st.catalog.entries[size_t(f)].nLoad);
    else if (f >= 0)
        result = ReplaceFile(vol, st, put, size_t(f));
    else
        result = AddFile(vol, st, put, nDirNumber);
    result.strLegalName = put.strName;
    result.dirPath = dirPath;
    result.nCreatedDirs = nCreated;
    return result;
}

std::vector<CByteRange> CMkDosFsWriter::CatalogAreas(const CDiskCatalog& catalog) const
{
    // Words 0o030 and 0o032, and the records from 0o500 to the first data block.
    return {{COUNT_WORD, 4}, {CATALOG, catalog.layout.nDataOffset - CATALOG}};
}

bool CMkDosFsWriter::Make(uint32_t nBlocks, const std::vector<uint8_t>& boot,
                          std::vector<uint8_t>& image, std::string& strReason) const
{
    const uint32_t nFirstData = 20;   // 0o24, as MK-DOS formats its disks
    if (nBlocks <= nFirstData || nBlocks > 0xFFFF)
    {
        strReason = "an MK-DOS disk holds 11 to 32,767 KB";
        return false;
    }
    if (boot.size() > 512)
    {
        strReason = "a boot block of " + Thousands(boot.size())
                    + " bytes is larger than the 512 bytes of block 0";
        return false;
    }
    image.assign(nBlocks * 512ull, 0);
    std::copy(boot.begin(), boot.end(), image.begin());
    // Block 0's words: no entries, no blocks in use, the signature, MK-DOS as the writer, the
    // size, the first data block; then the free-space record: a zero name, the whole data area.
    SetWord(image, COUNT_WORD, 0);
    SetWord(image, USED_WORD, 0);
    SetWord(image, 0x100, 0xA72E);   // 0o123456
    SetWord(image, 0x102, 0x5318);   // 0o51414
    SetWord(image, 0x136, uint16_t(nBlocks));
    SetWord(image, 0x138, uint16_t(nFirstData));
    std::fill(image.begin() + long(CATALOG), image.begin() + long(CATALOG + RECORD), 0);
    SetWord(image, CATALOG + 16, uint16_t(nFirstData));
    SetWord(image, CATALOG + 18, uint16_t(nBlocks - nFirstData));
    return true;
}
} // namespace

const CFsWriter& MkDosFsWriter()
{
    static const CMkDosFsWriter s_writer;
    return s_writer;
}
