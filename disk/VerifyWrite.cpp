// disk/VerifyWrite.cpp: a written image read back with the readers and compared with the image
// it came from: the files written, every other entry, the soundness of the new catalog, and
// every byte outside the catalog areas and the units of the written and replaced files.
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <utility>

#include "disk/DiskImage.h"
#include "disk/FsWriter.h"
#include "disk/WriteCommon.h"

namespace {
std::vector<std::string> NamesOf(const CDiskCatalog& catalog, size_t nEntry)
{
    std::vector<std::string> names;
    for (size_t n : EntryPath(catalog, nEntry))
        names.push_back(catalog.entries[n].strName);
    return names;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string str;
    for (const std::string& strName : names)
        str += (str.empty() ? "" : "/") + strName;
    return str;
}

bool SamePath(const CFsWriter& writer, const std::vector<std::string>& a,
              const std::vector<std::string>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!writer.SameName(a[i], b[i]))
            return false;
    return true;
}

// The path of every listed entry of a catalog, by entry (empty for an entry not listed).
std::vector<std::vector<std::string>> ListedPaths(const CDiskCatalog& catalog)
{
    std::vector<std::vector<std::string>> paths(catalog.entries.size());
    for (size_t i = 0; i < catalog.entries.size(); ++i)
        if (IsListed(catalog.entries[i].state))
            paths[i] = NamesOf(catalog, i);
    return paths;
}

// The listed entry that is the nth (from 0) at a path (names compared as the file system
// compares them), or -1. A mutated catalog may hold one path more than once (names that end at
// a zero byte, say): its entries are told apart by their order, which a write keeps.
int FindPath(const CFsWriter& writer, const CDiskCatalog& catalog,
             const std::vector<std::vector<std::string>>& paths,
             const std::vector<std::string>& path, size_t nth = 0)
{
    for (size_t i = 0; i < catalog.entries.size(); ++i)
        if (IsListed(catalog.entries[i].state) && SamePath(writer, paths[i], path) && nth-- == 0)
            return int(i);
    return -1;
}

// How many listed entries before entry n hold the same path.
size_t Occurrence(const CFsWriter& writer, const CDiskCatalog& catalog,
                  const std::vector<std::vector<std::string>>& paths, size_t n)
{
    size_t nBefore = 0;
    for (size_t i = 0; i < n; ++i)
        nBefore += IsListed(catalog.entries[i].state) && SamePath(writer, paths[i], paths[n]);
    return nBefore;
}

// The byte runs of an image a write may change: [first, end) pairs, in any order, overlapping.
struct CAllowed
{
    size_t nSize = 0;   // the new image's size: nothing past it is marked
    std::vector<std::pair<size_t, size_t>> runs;
};

// The first byte of the new image, in no allowed run, that differs from the old image's (past
// the old end: from what reads as zero there, nFill in a hard disk's data); the new image's size
// when there is none. The bytes between allowed runs are compared whole.
size_t FirstChangedOutside(const std::vector<uint8_t>& oldImage, const std::vector<uint8_t>& newImage,
                           CAllowed& allowed, uint8_t nFill)
{
    const size_t n = newImage.size();
    std::sort(allowed.runs.begin(), allowed.runs.end());
    allowed.runs.emplace_back(n, n);
    size_t i = 0;
    for (const std::pair<size_t, size_t>& run : allowed.runs)
    {
        const size_t nEnd = std::min(run.first, n);
        if (nEnd > i)
        {
            const size_t nOldEnd = std::min(nEnd, std::max(oldImage.size(), i));
            if (nOldEnd > i && std::memcmp(oldImage.data() + i, newImage.data() + i, nOldEnd - i) != 0)
                for (size_t k = i; k < nOldEnd; ++k)
                    if (oldImage[k] != newImage[k])
                        return k;
            for (size_t k = nOldEnd; k < nEnd; ++k)
                if (newImage[k] != (k < 512 ? 0 : nFill))
                    return k;
        }
        i = std::max(i, run.second);
    }
    return n;
}

// Marks nLength bytes of the image from nOffset as allowed, as far as the image reaches.
void AllowBytes(uint64_t nOffset, uint64_t nLength, CAllowed& allowed)
{
    if (nOffset >= allowed.nSize)
        return;
    const uint64_t nEnd = nLength < allowed.nSize - nOffset ? nOffset + nLength : allowed.nSize;
    if (nEnd > nOffset)
        allowed.runs.emplace_back(size_t(nOffset), size_t(nEnd));
}

// Marks the bytes of the units an entry owns (whole blocks or clusters) in allowed.
void AllowUnits(const CDiskVolume& volume, const CDiskEntry& entry, CAllowed& allowed)
{
    const CVolumeLayout& layout = volume.catalog.layout;
    const bool bChain = volume.fs == EFileSystem::Andos;
    for (uint32_t n : OwnedUnits(entry, bChain))
    {
        const uint64_t nOffset = bChain ? layout.nDataOffset + uint64_t(n - 2) * layout.nUnitBytes
                                        : n * 512ull;
        AllowBytes(volume.nOffset + nOffset, layout.nUnitBytes, allowed);
    }
}

void AllowRange(const CDiskVolume& volume, const CByteRange& range, CAllowed& allowed)
{
    AllowBytes(volume.nOffset + range.nOffset, range.nLength, allowed);
}

bool IsPrefixOfWritten(const CFsWriter& writer, const std::vector<std::string>& path,
                       const std::vector<CWrittenFile>& written, int nPartition)
{
    for (const CWrittenFile& file : written)
        if (file.nPartition == nPartition && file.path.size() > path.size()
            && SamePath(writer, path, {file.path.begin(), file.path.begin() + long(path.size())}))
            return true;
    return false;
}

std::string CheckVolume(const CDiskImage& oldImage, const CDiskVolume& oldVol,
                        const CDiskImage& newImage, const CDiskVolume& newVol,
                        const std::vector<CWrittenFile>& written, CAllowed& allowed)
{
    const CFsWriter& writer = FsWriterFor(newVol.fs);
    for (const CByteRange& range : writer.CatalogAreas(oldVol.catalog))
        AllowRange(oldVol, range, allowed);
    for (const CByteRange& range : writer.CatalogAreas(newVol.catalog))
        AllowRange(newVol, range, allowed);
    const std::string strWhere = "#" + std::to_string(newVol.nPartition) + " ";
    const std::vector<std::vector<std::string>> oldPaths = ListedPaths(oldVol.catalog);
    const std::vector<std::vector<std::string>> newPaths = ListedPaths(newVol.catalog);
    bool bWritten = false;
    std::vector<std::vector<std::string>> writtenPaths;
    for (const CWrittenFile& file : written)
    {
        if (file.nPartition != newVol.nPartition)
            continue;
        bWritten = true;
        writtenPaths.push_back(file.path);
        const int n = FindPath(writer, newVol.catalog, newPaths, file.path);
        if (n < 0 || newVol.catalog.entries[size_t(n)].bDir)
            return strWhere + Joined(file.path) + " is not in the new catalog";
        const CDiskEntry& entry = newVol.catalog.entries[size_t(n)];
        if (entry.nSize != file.data.size() || entry.nWarnings != 0
            || newImage.ReadEntry(newVol, entry) != file.data)
            return strWhere + Joined(file.path) + " does not read back as written";
        if (entry.nLoad != file.nLoad)
            return strWhere + Joined(file.path) + " has another load address";
        AllowUnits(newVol, entry, allowed);
        const int nOld = FindPath(writer, oldVol.catalog, oldPaths, file.path);
        if (nOld >= 0)
            AllowUnits(oldVol, oldVol.catalog.entries[size_t(nOld)], allowed);
    }
    auto isWritten = [&](const std::vector<std::string>& path) {
        for (const auto& p : writtenPaths)
            if (SamePath(writer, p, path))
                return true;
        return false;
    };
    for (size_t i = 0; i < oldVol.catalog.entries.size(); ++i)
    {
        const CDiskEntry& old = oldVol.catalog.entries[i];
        if (!IsListed(old.state))
            continue;
        const std::vector<std::string>& path = oldPaths[i];
        const size_t nth = Occurrence(writer, oldVol.catalog, oldPaths, i);
        if (nth == 0 && isWritten(path))
            continue;
        const int n = FindPath(writer, newVol.catalog, newPaths, path, nth);
        if (n < 0)
            return strWhere + Joined(path) + " is gone";
        // A directory's own bytes are catalog records, which a write may change.
        const CDiskEntry& entry = newVol.catalog.entries[size_t(n)];
        if (entry.bDir != old.bDir)
            return strWhere + Joined(path) + " changed";
        if (old.bDir)
            continue;
        // A file the old image held only in part: the part it held (the rest is the zero
        // bytes the image grew by, checked below with every other byte).
        const std::vector<uint8_t> oldBytes = oldImage.ReadEntry(oldVol, old);
        std::vector<uint8_t> newBytes = newImage.ReadEntry(newVol, entry);
        if ((old.nWarnings & WARN_PAST_END) && newBytes.size() > oldBytes.size())
            newBytes.resize(oldBytes.size());
        if (entry.nSize != old.nSize || entry.nLoad != old.nLoad || newBytes != oldBytes)
            return strWhere + Joined(path) + " changed";
    }
    for (size_t i = 0; i < newVol.catalog.entries.size(); ++i)
    {
        const CDiskEntry& entry = newVol.catalog.entries[i];
        if (!IsListed(entry.state))
            continue;
        const std::vector<std::string>& path = newPaths[i];
        const size_t nth = Occurrence(writer, newVol.catalog, newPaths, i);
        if (FindPath(writer, oldVol.catalog, oldPaths, path, nth) < 0 && !(nth == 0 && isWritten(path))
            && !(entry.bDir && IsPrefixOfWritten(writer, path, written, newVol.nPartition)))
            return strWhere + Joined(path) + " appeared";
    }
    if (bWritten)
    {
        const CVolumeLayout& layout = newVol.catalog.layout;
        const bool bChain = newVol.fs == EFileSystem::Andos;
        uint32_t nUnits = bChain ? layout.nUnits : layout.nStatedBlocks;
        if (nUnits == 0)
            nUnits = uint32_t(newVol.nLength / 512);
        std::vector<int> owner;
        const std::string strSound = newVol.catalog.warnings.empty()
            ? CatalogSoundness(newVol.catalog, layout.nFirstDataUnit, nUnits, bChain, owner)
            : newVol.catalog.warnings[0];
        if (!strSound.empty())
            return strWhere + "the new catalog is unsound: " + strSound;
    }
    return "";
}
} // namespace

std::string VerifyWrite(const std::vector<uint8_t>& oldImage, const std::vector<uint8_t>& newImage,
                        const std::vector<CWrittenFile>& written)
{
    CDiskImage oldDisk, newDisk;
    oldDisk.View(oldImage);
    newDisk.View(newImage);
    const std::vector<CDiskVolume>& oldVols = oldDisk.Volumes();
    const std::vector<CDiskVolume>& newVols = newDisk.Volumes();
    if (newImage.size() < oldImage.size())
        return "the image got shorter";
    if (oldVols.size() != newVols.size() || oldDisk.IsHardDisk() != newDisk.IsHardDisk())
        return "the image holds other volumes";
    CAllowed allowed;
    allowed.nSize = newImage.size();
    for (size_t v = 0; v < newVols.size(); ++v)
    {
        if (oldVols[v].nPartition != newVols[v].nPartition || oldVols[v].fs != newVols[v].fs
            || oldVols[v].nOffset != newVols[v].nOffset)
            return "the image holds other volumes";
        const std::string strReason =
            CheckVolume(oldDisk, oldVols[v], newDisk, newVols[v], written, allowed);
        if (!strReason.empty())
            return strReason;
    }
    for (const CWrittenFile& file : written)
    {
        bool bFound = false;
        for (const CDiskVolume& volume : newVols)
            bFound |= volume.nPartition == file.nPartition;
        if (!bFound)
            return "no volume #" + std::to_string(file.nPartition) + " for " + Joined(file.path);
    }
    const size_t nChanged = FirstChangedOutside(oldImage, newImage, allowed, newDisk.IsHardDisk() ? 0xFF : 0);
    if (nChanged == newImage.size())
        return "";
    char sz[96];
    std::snprintf(sz, sizeof sz, "byte %zu changed outside the catalog and the written files", nChanged);
    return sz;
}
