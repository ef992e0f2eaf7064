// disk/MkDosWriter.cpp: putting a file into an MK-DOS volume (NORD and AO-DOS disks too): a new
// file into the first hole or the tail, a replaced one kept in its record, directories in the
// disk's style, legal names, and an empty MK-DOS disk (disk/MkDos.md, "Writing").
#include <cstring>

#include "disk/FsWriter.h"
#include "disk/MkDos.h"
#include "disk/MkDosRecords.h"
#include "disk/VolumeView.h"
#include "disk/WriteCommon.h"

using namespace mkdos;

namespace {
CRecord NamedRecord(uint8_t nStatus, uint8_t nParent, const std::string& strField)
{
    CRecord rec{};
    rec[0] = nStatus;
    rec[1] = nParent;
    for (size_t n = 0; n < 14; ++n)
        rec[2 + n] = n < strField.size() ? uint8_t(strField[n]) : uint8_t(' ');
    return rec;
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
    // An empty file at a full tail: a start there would end the catalog.
    const uint32_t nStart = StartWithoutBlocks(st, Start(st.records[size_t(h)]));
    SetFileWords(rec, nStart, data);
    InsertBefore(st, size_t(h), rec, nBlocks);
    CopyData(vol, nStart, data);
    WriteState(vol, st);
    return Done(EPutOutcome::Added, put.nLoad);
}

// The record keeps its place; its blocks grow into the free run right after them, or the file
// moves to the first run that holds it and its old blocks are given back. Blocks past the
// volume's bytes hold nothing: a file there moves.
// The record also names directory nDir: a record whose number no directory holds is listed in
// the root (with a warning), and replacing it puts it there for good.
CPutResult ReplaceFile(std::vector<uint8_t>& vol, CMkDosState& st, const CFsPut& put, size_t j,
                       uint8_t nDir)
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
    const bool bHeld = nBlocks == 0 || nStart + nBlocks <= st.nHeld;
    if (nBlocks <= nOld && bHeld)
        FreeAfter(st, j, nStart + nBlocks, nOld - nBlocks, old);
    else if (nBlocks > nOld && nBlocks <= nOld + nAfter)
        TakeFront(st, nNext, nBlocks - nOld);
    else
    {
        uint32_t nBest = 0;
        bool bFull = false;
        const int h = FindRun(st, nBlocks, j, true, nBest, bFull);
        if (h < 0)
        {
            const uint32_t nInPlace = bHeld ? nOld + nAfter : 0;
            return NoRoom(put.strName, (nBest > nInPlace ? nBest : nInPlace) * 512ull,
                          data.size(), true);
        }
        nNewStart = Start(st.records[size_t(h)]);
        TakeFront(st, size_t(h), nBlocks);
        FreeAfter(st, j, nStart, nOld, old);
    }
    CRecord& rec = st.records[j];
    rec[1] = nDir;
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
    // A directory made when the disk is full does not take the tail's start, at its end.
    SetRun(rec, StartWithoutBlocks(st, st.bFree ? Start(st.records.back()) : st.nFirstData), 0);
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
        strReason = DirNumberReason(st.catalog, nDir, 0, 1, 0xFF);
        if (!strReason.empty())   // what went in would land in another directory
            return Refused(EPutRefusal::UnsoundCatalog, put.strName, "unsound catalog: " + strReason);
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
        result = ReplaceFile(vol, st, put, size_t(f), nDirNumber);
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

} // namespace

const CFsWriter& MkDosFsWriter()
{
    static const CMkDosFsWriter s_writer;
    return s_writer;
}
