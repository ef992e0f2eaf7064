// driver/ImageFiles.cpp: image arguments, the images read for the run, and their entries.
#include "driver/ImageFiles.h"

#include <fnmatch.h>

#include "io/SystemCalls.h"
#include "streams/Console.h"

// Resolves arguments that name files inside disk images and hands out those files' bytes. Load
// reads an image into m_images; Expand matches a mask against its entries and records each match
// in m_names under "IMAGE::PATH"; Find, KnownFormat, ImageOf and Read answer from that record.
// Expand must therefore have seen a name first, and the records point into the loaded images, so
// they last only as long as the CImageFiles object.
const char g_szNotDiskImage[] = "not a BK disk image (no MK-DOS, CSIDOS or ANDOS catalog found)";

bool SplitImageArgument(const std::string& strArg, std::string& strImage, std::string& strPath)
{
    if (strArg.find("::", 1) == std::string::npos || NameExists(strArg))   // no name asked for without one
        return false;
    // The first "::" after which the part before names a file: an image in a folder whose
    // name holds "::" is found too.
    for (size_t nAt = strArg.find("::", 1); nAt != std::string::npos; nAt = strArg.find("::", nAt + 1))
    {
        // Both results are overwritten at each try: "a::b::c" is tried as "a" with "b::c", then as
        // "a::b" with "c". When no try succeeds, they keep the last split.
        strImage = strArg.substr(0, nAt);
        strPath = strArg.substr(nAt + 2);
        if (NameExists(strImage) && !LeadsToDirectory(strImage))
            return true;
    }
    return false;
}

const CDiskImage* CImageFiles::Load(const std::string& strImage, std::string& strReason)
{
    auto it = m_images.find(strImage);
    // A failed read is kept too, so asking again for the same image gives the same reason without
    // opening it again.
    if (it == m_images.end())
    {
        auto pLoaded = std::make_unique<CLoaded>();
        if (pLoaded->image.Open(strImage))
            pLoaded->entries = ListEntries(pLoaded->image);
        it = m_images.emplace(strImage, std::move(pLoaded)).first;
    }
    const CDiskImage& image = it->second->image;
    if (image.Errno() != 0)
        strReason = ErrnoText(image.Errno());
    else if (!image.IsBKDiskImage())
        strReason = g_szNotDiskImage;
    else
        return &image;
    return nullptr;
}

const std::vector<CListedEntry>& CImageFiles::EntriesOf(const std::string& strImage)
{
    CLoaded& loaded = *m_images.at(strImage);
    // The kinds are read on the first call only; later calls return the same vector.
    if (!loaded.bKinds)
        FindKinds(loaded.image, loaded.entries);
    loaded.bKinds = true;
    return loaded.entries;
}

CFileList CImageFiles::Expand(const std::string& strImage, const std::string& strPattern)
{
    CFileList list;
    if (!Load(strImage, list.m_strError))
    {
        list.m_strErrorName = strImage;
        return list;
    }
    // Both arms refer to the stored vector, so nothing is copied and &entry, kept in m_names
    // below, outlives the loop.
    for (const CListedEntry& entry : strPattern.empty() ? EntriesOf(strImage) : m_images[strImage]->entries)
    {
        const bool bMatch = strPattern.empty()
            ? IsTextKind(entry.nKind)
            : entry.nKind != KIND_DIR && fnmatch(strPattern.c_str(), entry.strArgPath.c_str(), FNM_PATHNAME) == 0;
        if (!bMatch)
            continue;
        const CFileName strName = strImage + "::" + entry.strArgPath;
        list.m_bMatched = true;
        list.m_Files.push_back(strName);
        m_names[strName] = {strImage, &m_images[strImage]->image, &entry, m_images[strImage]->bKinds};
    }
    if (strPattern.empty())
        list.m_bMatched = true;   // an image without texts: nothing to do, nothing missing
    return list;
}

const CListedEntry* CImageFiles::Find(const CFileName& strName) const
{
    const auto it = m_names.find(strName);
    return it == m_names.end() ? nullptr : it->second.pEntry;
}

bool CImageFiles::KnownFormat(const CFileName& strName, EBKFormat& nFormat) const
{
    const auto it = m_names.find(strName);
    if (it == m_names.end() || !it->second.bKind)
        return false;
    const EEntryKind nKind = it->second.pEntry->nKind;
    // Text and data both give BK_NOT_EDITOR, still with true: the verdict is known, and it is "no
    // editor file".
    nFormat = nKind == KIND_VORTEX ? BK_VORTEX : nKind == KIND_EDASP ? BK_EDASP : BK_NOT_EDITOR;
    return true;
}

const std::string& CImageFiles::ImageOf(const CFileName& strName) const
{
    return m_names.at(strName).strImage;
}

std::vector<uint8_t> CImageFiles::Read(const CFileName& strName) const
{
    // at() throws std::out_of_range for a name Expand did not record; Find returns null instead.
    const CNamed& named = m_names.at(strName);
    const CDiskEntry& entry = named.pEntry->pVolume->catalog.entries[named.pEntry->nEntry];
    for (const char* szWarning : WarningTexts(entry.nWarnings))
        ConsoleReason(strName.c_str(), szWarning);
    return named.pImage->ReadEntry(*named.pEntry->pVolume, entry);
}

CFileName ImageOutputBase(const std::string& strImage, const CListedEntry& entry,
                          const std::string& strOutputDir)
{
    std::string strDir = strOutputDir;
    if (strDir.empty())
    {
        const size_t nSlash = strImage.rfind('/');
        const size_t nDot = strImage.rfind('.');
        // The dot must lie past the first character of the last component. In "disks/.bkd" the
        // slash is at 5 and the dot at 6, which is not above 6, so the folder becomes
        // "disks/.bkd.d"; the added ".d" keeps it from having the image's own name.
        const bool bExtension = nDot != std::string::npos && nDot > (nSlash == std::string::npos ? 0 : nSlash + 1);
        strDir = bExtension ? strImage.substr(0, nDot) : strImage + ".d";
    }
    while (strDir.size() > 1 && strDir.back() == '/')
        strDir.pop_back();
    return strDir + "/" + entry.strArgPath;
}
