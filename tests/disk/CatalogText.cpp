// tests/disk/CatalogText.cpp: catalogs as text lines for the tests.
#include "CatalogText.h"

#include <cstdio>

// Entries, warnings and volume headings are turned into plain strings that a test can compare in
// one step. The path of an entry is put together from the chain of indexes given by EntryPath, and
// both the listing and the lookup by path use that same form. A path given to ReadPath must
// therefore be written as the listing shows it, with %2F for a slash inside a name.
std::string PathText(const CDiskCatalog& catalog, size_t nEntry)
{
    std::string strPath;
    for (size_t n : EntryPath(catalog, nEntry))
    {
        if (!strPath.empty())
            strPath += '/';
        for (char ch : catalog.entries[n].strName)
            strPath += ch == '/' ? std::string("%2F") : std::string(1, ch);
    }
    return strPath;
}

std::string CatalogText(const CDiskVolume& volume)
{
    std::string strText;
    const CDiskCatalog& catalog = volume.catalog;
    for (size_t i = 0; i < catalog.entries.size(); ++i)
    {
        const CDiskEntry& entry = catalog.entries[i];
        if (!IsListed(entry.state))
            continue;
        // Just the numbers and the kind go through this buffer, and their length is bounded; the
        // path, which can be long, is added as a string.
        char szLine[64];
        std::snprintf(szLine, sizeof szLine, "\t%u\t%06o\t%s", unsigned(entry.nSize),
                      unsigned(entry.nLoad), entry.bDir ? "dir" : "file");
        strText += PathText(catalog, i) + szLine;
        // The first warning is set off by a tab as a column of its own, and later ones follow
        // after "; ". An entry without warnings gets no trailing tab.
        const char* szSeparator = "\t";
        for (const char* szWarning : WarningTexts(entry.nWarnings))
        {
            strText += szSeparator;
            strText += szWarning;
            szSeparator = "; ";
        }
        strText += '\n';
    }
    return strText;
}

std::string VolumeWarnings(const CDiskVolume& volume)
{
    std::string strText;
    // One operand must be a std::string, as two character pointers cannot be added.
    for (const char* szWarning : volume.catalog.warnings)
        strText += (strText.empty() ? "" : "; ") + std::string(szWarning);
    return strText;
}

std::string ReadPath(const CDiskImage& image, size_t nVolume, const std::string& strPath)
{
    const CDiskVolume& volume = image.Volumes().at(nVolume);
    // If two listed entries share a path, the first in catalog order is read.
    for (size_t i = 0; i < volume.catalog.entries.size(); ++i)
        if (IsListed(volume.catalog.entries[i].state) && PathText(volume.catalog, i) == strPath)
        {
            const std::vector<uint8_t> bytes = image.ReadEntry(volume, volume.catalog.entries[i]);
            // Built from iterators, the string keeps NUL bytes in the data.
            return std::string(bytes.begin(), bytes.end());
        }
    return "<none>";
}

std::string VolumesText(const CDiskImage& image)
{
    std::string strText;
    for (const CDiskVolume& volume : image.Volumes())
    {
        if (!strText.empty())
            strText += '\n';
        // The partition number is the volume's own and not its place in the list, so skipped
        // partitions leave gaps.
        if (image.IsHardDisk())
            strText += "#" + std::to_string(volume.nPartition) + " ";
        strText += FileSystemName(volume.fs);
    }
    return strText;
}

CDiskImage ImageOf(const std::string& strBytes)
{
    CDiskImage image;
    // The size is passed along because images are full of NULs. Callers hand in temporaries, so
    // the returned image must not depend on strBytes.
    image.Assign(strBytes.data(), strBytes.size());
    return image;
}
