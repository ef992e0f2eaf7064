// disk/AndosWriter.cpp: putting a file into an ANDOS volume as MS-DOS writes FAT12: the lowest
// free clusters chained, every FAT copy written, the first free record of the directory taken
// (a subdirectory grows by a cluster), the date of the run (disk/Andos.md, "Writing").
#include <algorithm>
#include <cstring>

#include "disk/Andos.h"
#include "disk/FsWriter.h"
#include "disk/VolumeView.h"
#include "disk/WriteCommon.h"

namespace {
const uint64_t RECORD = 32;
const uint8_t NAME_DELETED = 0xE5;
const uint8_t NAME_E5 = 0x05;      // a first name byte 0xE5 (the BK's `Е`) is stored so
const uint8_t ATTR_DIR = 0x10;
const uint16_t CHAIN_END = 0xFFF;

struct CAndosState
{
    CDiskCatalog catalog;
    std::vector<int> owner;   // per cluster: the listed entry whose chain holds it, or -1
};

bool ReadState(const std::vector<uint8_t>& vol, CAndosState& st, std::string& strReason)
{
    st.catalog = ReadAndosCatalog(CVolumeView(vol.data(), vol.size(), 0));
    if (!st.catalog.warnings.empty())
    {
        strReason = "the catalog runs past the size it states";
        return false;
    }
    strReason = CatalogSoundness(st.catalog, 2, st.catalog.layout.nUnits, true, st.owner);
    return strReason.empty();
}

uint64_t ClusterOffset(const CVolumeLayout& layout, uint32_t n)
{
    return layout.nDataOffset + uint64_t(n - 2) * layout.nUnitBytes;
}

// Entry n in every FAT copy (12 bits at 3n/2: the low ones for even n, the high for odd).
void SetFat(std::vector<uint8_t>& vol, CVolumeLayout& layout, uint32_t n, uint16_t nValue)
{
    for (uint32_t nCopy = 0; nCopy < layout.nFatCopies; ++nCopy)
    {
        const uint64_t nOffset = layout.nFatOffset + uint64_t(nCopy) * layout.nFatBytes + n * 3ull / 2;
        uint16_t w = GetWord(vol, nOffset);
        w = n % 2 ? uint16_t((w & 0x000F) | nValue << 4) : uint16_t((w & 0xF000) | (nValue & 0xFFF));
        SetWord(vol, nOffset, w);
    }
    layout.fat[n] = nValue;
}

// The free clusters, lowest first: FAT entry 0, in no listed chain, wholly inside the volume.
std::vector<uint32_t> FreeClusters(const std::vector<uint8_t>& vol, const CAndosState& st)
{
    const CVolumeLayout& layout = st.catalog.layout;
    std::vector<uint32_t> clusters;
    for (uint32_t n = 2; n < layout.nUnits; ++n)
        if (layout.fat[n] == 0 && st.owner[n] < 0
            && ClusterOffset(layout, n) + layout.nUnitBytes <= vol.size())
            clusters.push_back(n);
    return clusters;
}

// Takes the first nCount free clusters (the caller has counted them), chains them, and copies
// pData's bytes in, the rest of the last cluster zero.
std::vector<uint32_t> TakeClusters(std::vector<uint8_t>& vol, CAndosState& st, size_t nCount,
                                   const std::vector<uint8_t>* pData)
{
    CVolumeLayout& layout = st.catalog.layout;
    std::vector<uint32_t> chain = FreeClusters(vol, st);
    chain.resize(nCount);
    for (size_t i = 0; i < chain.size(); ++i)
    {
        SetFat(vol, layout, chain[i], i + 1 < chain.size() ? uint16_t(chain[i + 1]) : CHAIN_END);
        st.owner[chain[i]] = int(st.catalog.entries.size());
        uint8_t* p = vol.data() + ClusterOffset(layout, chain[i]);
        std::memset(p, 0, layout.nUnitBytes);
        if (pData && !pData->empty())
        {
            const size_t nFrom = i * layout.nUnitBytes;
            const size_t nBytes = std::min<size_t>(layout.nUnitBytes, pData->size() - nFrom);
            std::memcpy(p, pData->data() + nFrom, nBytes);
        }
    }
    return chain;
}

uint16_t DosDate(const CDiskDate& date)
{
    return uint16_t((date.nYear - 1980) << 9 | (date.nMonth & 0x0F) << 5 | (date.nDay & 0x1F));
}

// The 11 bytes of the name and extension fields of a legal name.
void SetNameFields(std::vector<uint8_t>& vol, uint64_t nOffset, const std::string& strName)
{
    const size_t nDot = strName.rfind('.');
    const bool bExt = nDot != std::string::npos && nDot > 0 && strName != "..";
    SetField(vol, nOffset, bExt ? strName.substr(0, nDot) : strName, 8);
    SetField(vol, nOffset + 8, bExt ? strName.substr(nDot + 1) : "", 3);
    if (vol[nOffset] == NAME_DELETED)
        vol[nOffset] = NAME_E5;
}

void SetRecord(std::vector<uint8_t>& vol, uint64_t nOffset, const std::string& strName,
               uint8_t nAttributes, uint16_t nLoad, uint16_t nDate, uint32_t nCluster,
               uint32_t nSize)
{
    std::memset(vol.data() + nOffset, 0, RECORD);
    SetNameFields(vol, nOffset, strName);
    vol[nOffset + 0x0B] = nAttributes;
    SetWord(vol, nOffset + 0x16, nLoad);   // the time field holds the BK load address
    SetWord(vol, nOffset + 0x18, nDate);
    SetWord(vol, nOffset + 0x1A, uint16_t(nCluster));
    SetWord(vol, nOffset + 0x1C, uint16_t(nSize & 0xFFFF));
    SetWord(vol, nOffset + 0x1E, uint16_t(nSize >> 16));
}

// The record offsets of directory nDir (-1: the root).
std::vector<uint64_t> DirSlots(const CAndosState& st, int nDir)
{
    const CVolumeLayout& layout = st.catalog.layout;
    std::vector<uint64_t> slots;
    if (nDir < 0)
    {
        for (uint32_t i = 0; i < layout.nCatalogSlots; ++i)
            slots.push_back(layout.nCatalogOffset + i * RECORD);
        return slots;
    }
    for (const CByteRange& range : st.catalog.entries[size_t(nDir)].data)
        for (uint64_t n = 0; n + RECORD <= range.nLength; n += RECORD)
            slots.push_back(range.nOffset + n);
    return slots;
}

// `.` (itself) and `..` (its parent's first cluster, 0 for the root) at the start of a
// directory's first cluster, as MS-DOS makes them.
void SetDotRecords(std::vector<uint8_t>& vol, const CAndosState& st, uint32_t nCluster, int nParent,
                   uint16_t nDate)
{
    const uint64_t nOffset = ClusterOffset(st.catalog.layout, nCluster);
    const uint32_t nUp = nParent < 0 ? 0 : st.catalog.entries[size_t(nParent)].nFirstUnit;
    SetRecord(vol, nOffset, ".", ATTR_DIR, 0, nDate, nCluster, 0);
    SetRecord(vol, nOffset + RECORD, "..", ATTR_DIR, 0, nDate, nUp, 0);
}

// A free record of directory nDir: a deleted one or the end mark; a full subdirectory grows by
// a cluster. When the end mark is taken, the record after it becomes the end; an end mark
// whose next record the volume does not hold (a root stated past the volume's end) is no free
// record, for the record after it could not end the directory. 0: none.
// A subdirectory whose record names no cluster (0, 1, or one past the disk) has no records
// to take: it is given its first cluster, with `.` and `..`, and its record names it.
uint64_t TakeSlot(std::vector<uint8_t>& vol, CAndosState& st, int nDir, uint16_t nDate)
{
    std::vector<uint64_t> slots = DirSlots(st, nDir);
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const uint8_t b = vol[slots[i]];
        if (b == NAME_DELETED)
            return slots[i];
        if (b == 0)
        {
            if (i + 1 < slots.size() && slots[i + 1] + RECORD > vol.size())
                break;
            if (i + 1 < slots.size())
                vol[slots[i + 1]] = 0;
            return slots[i];
        }
    }
    if (nDir < 0 || FreeClusters(vol, st).empty())
        return 0;
    const uint32_t nCluster = TakeClusters(vol, st, 1, nullptr)[0];
    CDiskEntry& dir = st.catalog.entries[size_t(nDir)];
    if (dir.chain.empty())
    {
        SetWord(vol, dir.nRecordOffset + 0x1A, uint16_t(nCluster));
        dir.nFirstUnit = nCluster;
        dir.chain.push_back(nCluster);
        SetDotRecords(vol, st, nCluster, dir.nParent, nDate);
        return ClusterOffset(st.catalog.layout, nCluster) + 2 * RECORD;
    }
    SetFat(vol, st.catalog.layout, dir.chain.back(), uint16_t(nCluster));
    dir.chain.push_back(nCluster);
    return ClusterOffset(st.catalog.layout, nCluster);
}

CPutResult CreateDir(std::vector<uint8_t>& vol, CAndosState& st, int nParent,
                     const std::string& strName, const CDiskDate& date)
{
    const CVolumeLayout& layout = st.catalog.layout;
    if (FreeClusters(vol, st).empty())
        return NoRoom(strName, 0, layout.nUnitBytes, false);
    const uint16_t nDate = DosDate(date);
    const uint64_t nSlot = TakeSlot(vol, st, nParent, nDate);
    if (nSlot == 0)
        return CatalogFull(strName, layout.nCatalogSlots);
    if (FreeClusters(vol, st).empty())
        return NoRoom(strName, 0, layout.nUnitBytes, false);
    const uint32_t nCluster = TakeClusters(vol, st, 1, nullptr)[0];
    SetRecord(vol, nSlot, strName, ATTR_DIR, 0, nDate, nCluster, 0);
    SetDotRecords(vol, st, nCluster, nParent, nDate);
    return Done(EPutOutcome::Added, 0);
}

CPutResult PutFile(std::vector<uint8_t>& vol, CAndosState& st, const CFsPut& put, int nDir, int f)
{
    const CVolumeLayout& layout = st.catalog.layout;
    const std::vector<uint8_t>& data = *put.pData;
    const size_t nNeeded = (data.size() + layout.nUnitBytes - 1) / layout.nUnitBytes;
    if (f >= 0)   // the old chain is free for the new bytes
        for (uint32_t n : st.catalog.entries[size_t(f)].chain)
        {
            SetFat(vol, st.catalog.layout, n, 0);
            st.owner[n] = -1;
        }
    const size_t nFree = FreeClusters(vol, st).size();
    if (nFree < nNeeded)
        return NoRoom(put.strName, nFree * uint64_t(layout.nUnitBytes), data.size(), false);
    uint64_t nSlot = f >= 0 ? st.catalog.entries[size_t(f)].nRecordOffset : TakeSlot(vol, st, nDir, DosDate(put.date));
    if (nSlot == 0)
        return CatalogFull(put.strName, layout.nCatalogSlots);
    if (FreeClusters(vol, st).size() < nNeeded)   // the directory took the last cluster
        return NoRoom(put.strName, nFree * uint64_t(layout.nUnitBytes), data.size(), false);
    const std::vector<uint32_t> chain = TakeClusters(vol, st, nNeeded, &data);
    const uint16_t nLoad = f >= 0 && !put.bForceLoad ? st.catalog.entries[size_t(f)].nLoad : put.nLoad;
    const uint8_t nAttributes = f >= 0 ? vol[nSlot + 0x0B] : 0;
    SetRecord(vol, nSlot, put.strName, nAttributes, nLoad, DosDate(put.date),
              chain.empty() ? 0 : chain[0], uint32_t(data.size()));
    return Done(f >= 0 ? EPutOutcome::Replaced : EPutOutcome::Added, nLoad);
}

class CAndosFsWriter : public CFsWriter
{
public:
    bool LegalName(const std::string& strName, std::string& strLegal,
                   std::string& strReason) const override
    {
        return LegalName83(strName, strLegal, strReason);
    }
    // MS-DOS finds names whatever the case of their Latin letters.
    bool SameName(const std::string& strA, const std::string& strB) const override
    {
        CDiskCatalog catalog;
        catalog.entries.resize(1);
        catalog.entries[0].strName = strA;
        return FindChild(catalog, -1, strB, true) == 0;
    }
    CPutResult Put(std::vector<uint8_t>& vol, const CFsPut& put) const override;
    std::vector<CByteRange> CatalogAreas(const CDiskCatalog& catalog) const override;
};

CPutResult CAndosFsWriter::Put(std::vector<uint8_t>& vol, const CFsPut& put) const
{
    CAndosState st;
    std::string strReason;
    if (!ReadState(vol, st, strReason))
        return Refused(EPutRefusal::UnsoundCatalog, put.strName, "unsound catalog: " + strReason);
    int nDir = -1;
    std::vector<std::string> dirPath;
    size_t nCreated = 0;
    for (const std::string& strRaw : *put.pDirPath)
    {
        std::string strDir;
        if (!LegalName83(strRaw, strDir, strReason))
            return Refused(EPutRefusal::BadName, strRaw, strRaw + ": " + strReason);
        dirPath.push_back(strDir);
        int c = FindChild(st.catalog, nDir, strDir, true);
        if (c >= 0 && !st.catalog.entries[size_t(c)].bDir)
        {
            CPutResult result = Refused(EPutRefusal::NotADirectory, put.strName,
                                        strDir + " is a file, not a directory");
            result.strOther = strDir;
            return result;
        }
        if (c < 0)
        {
            CPutResult made = CreateDir(vol, st, nDir, strDir, put.date);
            if (made.outcome == EPutOutcome::Refused)
            {
                made.nFreeBytes += nCreated * uint64_t(st.catalog.layout.nUnitBytes);
                made.nNeededBytes += nCreated * uint64_t(st.catalog.layout.nUnitBytes);
                return made;
            }
            ++nCreated;
            if (!ReadState(vol, st, strReason))
                return Refused(EPutRefusal::UnsoundCatalog, put.strName, "unsound catalog: " + strReason);
            c = FindChild(st.catalog, nDir, strDir, true);
            if (c < 0)
                return Refused(EPutRefusal::UnsoundCatalog, put.strName,
                               "unsound catalog: the new directory " + strDir + " reads back wrong");
        }
        nDir = c;
    }
    CPutResult result;
    const int f = FindChild(st.catalog, nDir, put.strName, true);
    if (f >= 0 && st.catalog.entries[size_t(f)].bDir)
    {
        result = Refused(EPutRefusal::IsADirectory, put.strName, put.strName + " is a directory");
        result.strOther = put.strName;
    }
    else if (put.pData->size() > 0xFFFFFFFFull)
        result = Refused(EPutRefusal::TooLarge, put.strName, put.strName + " is larger than 4 GB");
    else if (f >= 0 && put.bNoClobber)
        result = Done(EPutOutcome::Kept, st.catalog.entries[size_t(f)].nLoad);
    else
    {
        result = PutFile(vol, st, put, nDir, f);
        if (result.refusal == EPutRefusal::NoRoom && nCreated > 0)
        {
            const uint64_t nDirs = nCreated * uint64_t(st.catalog.layout.nUnitBytes);
            result = NoRoom(put.strName, result.nFreeBytes + nDirs, result.nNeededBytes + nDirs, false);
        }
    }
    result.strLegalName = put.strName;
    result.dirPath = dirPath;
    result.nCreatedDirs = nCreated;
    return result;
}

std::vector<CByteRange> CAndosFsWriter::CatalogAreas(const CDiskCatalog& catalog) const
{
    const CVolumeLayout& layout = catalog.layout;
    std::vector<CByteRange> areas = {
        {layout.nFatOffset, uint64_t(layout.nFatCopies) * layout.nFatBytes},
        {layout.nCatalogOffset, layout.nDataOffset - layout.nCatalogOffset}};
    for (const CDiskEntry& entry : catalog.entries)
        if (entry.bDir && IsListed(entry.state))
            for (uint32_t n : entry.chain)
                areas.push_back({ClusterOffset(layout, n), layout.nUnitBytes});
    return areas;
}

} // namespace

const CFsWriter& AndosFsWriter()
{
    static const CAndosFsWriter s_writer;
    return s_writer;
}
