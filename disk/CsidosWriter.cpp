// disk/CsidosWriter.cpp: putting a file into a CSIDOS 3 volume: blocks taken first-fit only from
// the runs its free-space records (0xFE) list, freed blocks given back to such a record, new
// records at the end of the catalog with type code 95 (disk/Csidos.md, "Writing").
#include <algorithm>
#include <cstring>

#include "disk/Csidos.h"
#include "disk/FsWriter.h"
#include "disk/VolumeView.h"
#include "disk/WriteCommon.h"

namespace {
const uint64_t HEAD = 2 * 512;   // block 2
const uint64_t BLOCK_HEAD = 12;
const uint64_t RECORD = 20;
const uint32_t PER_BLOCK = 25;
const uint32_t FIRST_DATA = 10;
const uint8_t ROOT = 1;
const uint8_t STATUS_FREE_SPACE = 0xFE;
const uint8_t TEXT_TYPE = 95;          // the type code of most real Vortex texts
const uint8_t MAX_DIR_NUMBER = 0x7F;   // byte 0 of what a directory holds

struct CCsidosState
{
    CDiskCatalog catalog;
    uint32_t nStated = 0;
    uint32_t nHeld = 0;       // blocks the volume's bytes hold (a partition may state fewer)
    std::vector<int> owner;   // per block: the listed file holding it, or -1
    std::vector<uint64_t> freeRecords;   // offsets of the 0xFE records
    uint32_t nUsedSlots = 0;  // records before the first empty slot
};

uint64_t SlotOffset(uint32_t nSlot)
{
    return HEAD + nSlot / PER_BLOCK * 512 + BLOCK_HEAD + nSlot % PER_BLOCK * RECORD;
}

bool ReadState(const std::vector<uint8_t>& vol, CCsidosState& st, std::string& strReason)
{
    st = CCsidosState();
    st.catalog = ReadCsidosCatalog(CVolumeView(vol.data(), vol.size(), 0));
    st.nStated = st.catalog.layout.nStatedBlocks;
    st.nHeld = uint32_t(vol.size() / 512);
    if (!st.catalog.warnings.empty())
    {
        strReason = "the catalog runs past the size it states";
        return false;
    }
    strReason = CatalogSoundness(st.catalog, FIRST_DATA, st.nStated, false, st.owner);
    st.nUsedSlots = uint32_t(st.catalog.entries.size());
    for (const CDiskEntry& entry : st.catalog.entries)
        if (entry.state == EEntryState::FreeSpace)
            st.freeRecords.push_back(entry.nRecordOffset);
    return strReason.empty();
}

// The next empty slot at the end of the catalog, the slot after it emptied so that the catalog
// still ends there; 0 when the catalog blocks are full. A slot that the volume does not hold
// (a catalog header may count more blocks than a small or cut volume has) is no free slot.
uint64_t TakeSlot(std::vector<uint8_t>& vol, CCsidosState& st)
{
    const uint32_t nSlots = st.catalog.layout.nCatalogSlots;
    const auto held = [&vol](uint32_t nSlot) { return SlotOffset(nSlot) + RECORD <= vol.size(); };
    if (st.nUsedSlots >= nSlots || !held(st.nUsedSlots)
        || (st.nUsedSlots + 1 < nSlots && !held(st.nUsedSlots + 1)))
        return 0;
    const uint64_t nOffset = SlotOffset(st.nUsedSlots++);
    if (st.nUsedSlots < nSlots)
        std::memset(vol.data() + SlotOffset(st.nUsedSlots), 0, RECORD);
    return nOffset;
}

uint16_t RunStart(const std::vector<uint8_t>& vol, uint64_t nRecord) { return GetWord(vol, nRecord + 14); }
uint16_t RunBlocks(const std::vector<uint8_t>& vol, uint64_t nRecord) { return GetWord(vol, nRecord + 18); }
void SetRun(std::vector<uint8_t>& vol, uint64_t nRecord, uint32_t nStart, uint32_t nBlocks)
{
    SetWord(vol, nRecord + 14, uint16_t(nStart));
    SetWord(vol, nRecord + 18, uint16_t(nBlocks));
}

// The blocks of a free-space record's run that are really free, from its start on; a block
// past the volume's bytes (a partition may be smaller than its catalog states) is never free.
uint32_t FreeRun(const std::vector<uint8_t>& vol, const CCsidosState& st, uint64_t nRecord)
{
    const uint32_t nStart = RunStart(vol, nRecord), nBlocks = RunBlocks(vol, nRecord);
    uint32_t n = 0;
    while (n < nBlocks && nStart + n >= FIRST_DATA && nStart + n < st.nStated && nStart + n < st.nHeld
           && st.owner[nStart + n] < 0)
        ++n;
    return n;
}

// The first free-space record whose run holds nBlocks, or 0; nBest gets the largest run.
uint64_t FindRun(const std::vector<uint8_t>& vol, const CCsidosState& st, uint32_t nBlocks,
                 uint32_t& nBest)
{
    uint64_t nFound = 0;
    nBest = 0;
    for (uint64_t nRecord : st.freeRecords)
    {
        const uint32_t nRun = FreeRun(vol, st, nRecord);
        nBest = std::max(nBest, nRun);
        if (nRun >= nBlocks && nFound == 0)
            nFound = nRecord;
    }
    return nFound;
}

// A freed run goes to the free-space record it touches, else to a new one at the end of the
// catalog; with no slot left it stays out of every list (lost until the disk is tidied).
void GiveBack(std::vector<uint8_t>& vol, CCsidosState& st, uint32_t nStart, uint32_t nBlocks)
{
    if (nBlocks == 0)
        return;
    for (uint64_t nRecord : st.freeRecords)
    {
        const uint32_t nRunStart = RunStart(vol, nRecord), nRunBlocks = RunBlocks(vol, nRecord);
        if (nRunStart == nStart + nBlocks)
        {
            SetRun(vol, nRecord, nStart, nRunBlocks + nBlocks);
            return;
        }
        if (nRunStart + nRunBlocks == nStart)
        {
            SetRun(vol, nRecord, nRunStart, nRunBlocks + nBlocks);
            return;
        }
    }
    const uint64_t nSlot = TakeSlot(vol, st);
    if (nSlot == 0)
        return;
    std::memset(vol.data() + nSlot, 0, RECORD);
    vol[nSlot] = STATUS_FREE_SPACE;
    vol[nSlot + 13] = 0x80;
    SetRun(vol, nSlot, nStart, nBlocks);
    st.freeRecords.push_back(nSlot);
}

void CopyData(std::vector<uint8_t>& vol, uint32_t nStart, const std::vector<uint8_t>& data)
{
    const uint64_t nOffset = nStart * 512ull;
    if (data.empty())   // no blocks: the start of an empty file may lie past the volume
        return;
    std::memcpy(vol.data() + nOffset, data.data(), data.size());
    const size_t nPad = (512 - data.size() % 512) % 512;
    std::memset(vol.data() + nOffset + data.size(), 0, nPad);
}

void SetNameFields(std::vector<uint8_t>& vol, uint64_t nSlot, const std::string& strName)
{
    const size_t nDot = strName.rfind('.');
    const bool bExt = nDot != std::string::npos && nDot > 0;
    SetField(vol, nSlot + 2, bExt ? strName.substr(0, nDot) : strName, 8);
    SetField(vol, nSlot + 10, bExt ? strName.substr(nDot + 1) : "", 3);
}

CPutResult AddFile(std::vector<uint8_t>& vol, CCsidosState& st, const CFsPut& put, uint8_t nDir)
{
    const std::vector<uint8_t>& data = *put.pData;
    const uint32_t nBlocks = uint32_t((data.size() + 511) / 512);
    uint32_t nBest = 0;
    const uint64_t nRun = FindRun(vol, st, nBlocks, nBest);
    if (nRun == 0 && nBlocks > 0)
        return NoRoom(put.strName, nBest * 512ull, data.size(), true);
    const uint64_t nSlot = TakeSlot(vol, st);
    if (nSlot == 0)
        return CatalogFull(put.strName, st.catalog.layout.nCatalogSlots);
    const uint32_t nStart = nRun ? RunStart(vol, nRun) : FIRST_DATA;
    if (nRun)
        SetRun(vol, nRun, nStart + nBlocks, RunBlocks(vol, nRun) - nBlocks);
    std::memset(vol.data() + nSlot, 0, RECORD);
    vol[nSlot] = nDir;
    SetNameFields(vol, nSlot, put.strName);
    vol[nSlot + 13] = TEXT_TYPE;
    SetWord(vol, nSlot + 14, uint16_t(nStart));
    SetWord(vol, nSlot + 16, put.nLoad);
    SetWord(vol, nSlot + 18, uint16_t(data.size()));
    CopyData(vol, nStart, data);
    return Done(EPutOutcome::Added, put.nLoad);
}

// The record keeps its place: the file stays in its blocks when they hold it (the rest given
// back), grows into a free run right after them, or moves to the first run that holds it.
// Blocks past the volume's bytes hold nothing: a file there moves.
// A status naming a directory (0x01..0x7F) names nDir after: a record whose number no
// directory holds is listed in the root (with a warning), and replacing it puts it there.
CPutResult ReplaceFile(std::vector<uint8_t>& vol, CCsidosState& st, const CFsPut& put,
                       const CDiskEntry& old, uint8_t nDir)
{
    const std::vector<uint8_t>& data = *put.pData;
    const uint32_t nBlocks = uint32_t((data.size() + 511) / 512);
    const uint32_t nStart = old.nFirstUnit, nOld = old.nUnits;
    const uint64_t nSlot = old.nRecordOffset;
    uint64_t nAfter = 0;
    for (uint64_t nRecord : st.freeRecords)
        if (RunStart(vol, nRecord) == nStart + nOld && nOld > 0)
            nAfter = nRecord;
    uint32_t nNewStart = nStart;
    const bool bHeld = nBlocks == 0 || nStart + nBlocks <= st.nHeld;
    if (nBlocks <= nOld && bHeld)
        GiveBack(vol, st, nStart + nBlocks, nOld - nBlocks);
    else if (nBlocks > nOld && nAfter && nBlocks - nOld <= FreeRun(vol, st, nAfter))
        SetRun(vol, nAfter, RunStart(vol, nAfter) + nBlocks - nOld,
               RunBlocks(vol, nAfter) - (nBlocks - nOld));
    else
    {
        uint32_t nBest = 0;
        const uint64_t nRun = FindRun(vol, st, nBlocks, nBest);
        if (nRun == 0)
        {
            const uint32_t nInPlace = !bHeld ? 0 : nOld + (nAfter ? FreeRun(vol, st, nAfter) : 0);
            return NoRoom(put.strName, std::max(nBest, nInPlace) * 512ull, data.size(), true);
        }
        nNewStart = RunStart(vol, nRun);
        SetRun(vol, nRun, nNewStart + nBlocks, RunBlocks(vol, nRun) - nBlocks);
        GiveBack(vol, st, nStart, nOld);
    }
    const uint16_t nLoad = put.bForceLoad ? put.nLoad : old.nLoad;
    SetNameFields(vol, nSlot, put.strName);
    if (vol[nSlot] >= 0x01 && vol[nSlot] <= 0x7F)
        vol[nSlot] = nDir;
    if (vol[nSlot + 13] >= 0x80)   // a type that counts the length in blocks
        vol[nSlot + 13] = TEXT_TYPE;
    SetWord(vol, nSlot + 14, uint16_t(nNewStart));
    SetWord(vol, nSlot + 16, nLoad);
    SetWord(vol, nSlot + 18, uint16_t(data.size()));
    CopyData(vol, nNewStart, data);
    return Done(EPutOutcome::Replaced, nLoad);
}

CPutResult CreateDir(std::vector<uint8_t>& vol, CCsidosState& st, const std::string& strName,
                     uint8_t nParent)
{
    bool used[256] = {};
    for (const CDiskEntry& entry : st.catalog.entries)
    {
        if (entry.bDir)
            used[entry.nDirNumber] = true;   // deleted directories keep theirs
        if (IsListed(entry.state))
            used[entry.nParentNumber] = true;
    }
    uint8_t nNumber = ROOT + 1;
    while (nNumber <= MAX_DIR_NUMBER && used[nNumber])
        ++nNumber;
    if (nNumber > MAX_DIR_NUMBER)
    {
        CPutResult result = CatalogFull(strName, st.catalog.layout.nCatalogSlots);
        result.strReason = "no directory number left for " + strName + " (all 126 in use)";
        return result;
    }
    const uint64_t nSlot = TakeSlot(vol, st);
    if (nSlot == 0)
        return CatalogFull(strName, st.catalog.layout.nCatalogSlots);
    std::memset(vol.data() + nSlot, 0, RECORD);
    vol[nSlot] = nParent;
    SetField(vol, nSlot + 2, strName, 8);   // three zero bytes of extension: the mark
    vol[nSlot + 13] = nNumber;
    return Done(EPutOutcome::Added, 0);
}

std::string DirName(const std::string& strRaw)
{
    std::string str = strRaw.substr(0, 8);
    while (!str.empty() && str.back() == ' ')
        str.pop_back();
    return str;
}

class CCsidosFsWriter : public CFsWriter
{
public:
    bool LegalName(const std::string& strName, std::string& strLegal,
                   std::string& strReason) const override
    {
        return LegalName83(strName, strLegal, strReason);
    }
    CPutResult Put(std::vector<uint8_t>& vol, const CFsPut& put) const override;
    std::vector<CByteRange> CatalogAreas(const CDiskCatalog& catalog) const override
    {
        return {{HEAD, uint64_t(catalog.layout.nCatalogBlocks) * 512}};
    }
};

CPutResult CCsidosFsWriter::Put(std::vector<uint8_t>& vol, const CFsPut& put) const
{
    CCsidosState st;
    std::string strReason;
    if (!ReadState(vol, st, strReason))
        return Refused(EPutRefusal::UnsoundCatalog, put.strName, "unsound catalog: " + strReason);
    int nDir = -1;
    uint8_t nDirNumber = ROOT;
    std::vector<std::string> dirPath;
    size_t nCreated = 0;
    for (const std::string& strRaw : *put.pDirPath)
    {
        const std::string strDir = DirName(strRaw);
        strReason = NameBytesReason(strRaw);
        if (!strReason.empty() || strDir.empty())
            return Refused(EPutRefusal::BadName, strRaw,
                           strRaw + ": " + (strReason.empty() ? "an empty name" : strReason));
        dirPath.push_back(strDir);
        int c = FindChild(st.catalog, nDir, strDir, false);
        if (c >= 0 && !st.catalog.entries[size_t(c)].bDir)
        {
            CPutResult result = Refused(EPutRefusal::NotADirectory, put.strName,
                                        strDir + " is a file, not a directory");
            result.strOther = strDir;
            return result;
        }
        if (c < 0)
        {
            CPutResult made = CreateDir(vol, st, strDir, nDirNumber);
            if (made.outcome == EPutOutcome::Refused)
                return made;
            ++nCreated;
            if (!ReadState(vol, st, strReason))
                return Refused(EPutRefusal::UnsoundCatalog, put.strName, "unsound catalog: " + strReason);
            c = FindChild(st.catalog, nDir, strDir, false);
            if (c < 0)
                return Refused(EPutRefusal::UnsoundCatalog, put.strName,
                               "unsound catalog: the new directory " + strDir + " reads back wrong");
        }
        nDir = c;
        // A file record names its directory by a status byte 0x01..0x7F.
        strReason = DirNumberReason(st.catalog, nDir, ROOT, 0x01, 0x7F);
        if (!strReason.empty())   // what went in would land in another directory
            return Refused(EPutRefusal::UnsoundCatalog, put.strName, "unsound catalog: " + strReason);
        nDirNumber = st.catalog.entries[size_t(c)].nDirNumber;
    }
    CPutResult result;
    const int f = FindChild(st.catalog, nDir, put.strName, false);
    if (f >= 0 && st.catalog.entries[size_t(f)].bDir)
    {
        result = Refused(EPutRefusal::IsADirectory, put.strName, put.strName + " is a directory");
        result.strOther = put.strName;
    }
    else if (put.pData->size() > 0xFFFF)
        result = Refused(EPutRefusal::TooLarge, put.strName,
                         put.strName + " is larger than the 65,535 bytes a CSIDOS text record states");
    else if (f >= 0 && put.bNoClobber)
        result = Done(EPutOutcome::Kept, st.catalog.entries[size_t(f)].nLoad);
    else if (f >= 0)
        result = ReplaceFile(vol, st, put, st.catalog.entries[size_t(f)], nDirNumber);
    else
        result = AddFile(vol, st, put, nDirNumber);
    result.strLegalName = put.strName;
    result.dirPath = dirPath;
    result.nCreatedDirs = nCreated;
    return result;
}

} // namespace

const CFsWriter& CsidosFsWriter()
{
    static const CCsidosFsWriter s_writer;
    return s_writer;
}
