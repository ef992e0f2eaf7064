// disk/CatalogTree.cpp: names, parents and bounds shared by the three readers.
#include "disk/CatalogTree.h"

#include <array>

std::string FieldName(const CVolumeView& view, uint64_t nOffset, uint32_t nLength)
{
    std::string str;
    for (uint32_t i = 0; i < nLength; ++i)
    {
        const uint8_t b = view.Byte(nOffset + i);
        if (b == 0)
            break;
        str += char(b);
    }
    while (!str.empty() && str.back() == ' ')
        str.pop_back();
    return str;
}

std::string JoinNameExt(const std::string& strName, const std::string& strExt)
{
    if (strExt.empty())
        return strName;
    if (!strName.empty() && strName.back() == '.')
        return strName + strExt;
    return strName + "." + strExt;
}

namespace {
// True when the parents above directory nDir lead back to it.
bool ClosesLoop(const CDiskCatalog& catalog, int nDir)
{
    int n = catalog.entries[size_t(nDir)].nParent;
    // Each step goes to another directory number (at most 256 of them), so a walk longer than
    // that is in a loop further up, broken when its own first directory comes.
    for (int nSteps = 0; n >= 0 && nSteps <= 256; ++nSteps)
    {
        if (n == nDir)
            return true;
        n = catalog.entries[size_t(n)].nParent;
    }
    return false;
}
} // namespace

void LinkByDirNumbers(CDiskCatalog& catalog, uint8_t nRootNumber)
{
    std::array<int, 256> dirOfNumber;
    dirOfNumber.fill(-1);
    for (size_t i = 0; i < catalog.entries.size(); ++i)
    {
        const CDiskEntry& entry = catalog.entries[i];
        if (entry.bDir && IsListed(entry.state) && entry.nDirNumber != nRootNumber
            && dirOfNumber[entry.nDirNumber] < 0)
            dirOfNumber[entry.nDirNumber] = int(i);
    }
    for (CDiskEntry& entry : catalog.entries)
    {
        if (!IsListed(entry.state) || entry.nParentNumber == nRootNumber)
            continue;
        entry.nParent = dirOfNumber[entry.nParentNumber];
        if (entry.nParent < 0)
            entry.nWarnings |= WARN_ORPHAN;
    }
    for (size_t i = 0; i < catalog.entries.size(); ++i)
    {
        CDiskEntry& entry = catalog.entries[i];
        if (entry.bDir && entry.nParent >= 0 && ClosesLoop(catalog, int(i)))
        {
            entry.nParent = -1;
            entry.nWarnings |= WARN_DIR_LOOP;
        }
    }
}

void CheckDataHeld(const CVolumeView& view, CDiskEntry& entry)
{
    for (const CByteRange& range : entry.data)
        if (!view.Holds(range.nOffset, range.nLength))
            entry.nWarnings |= WARN_PAST_END;
}
