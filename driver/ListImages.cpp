// driver/ListImages.cpp: the listing of BK disk images.
#include "driver/ListImages.h"

#include <vector>

#include "driver/ImageFiles.h"

namespace {
// "IMAGE: FILESYSTEM" (or "IMAGE#N: ..."), then "PATH<TAB>SIZE<TAB>LOAD<TAB>KIND" for each entry;
// the warnings of the volume and of its entries go to standard error.
void ListVolume(const std::string& strImage, const CDiskImage& image, const CDiskVolume& volume,
                const std::vector<CListedEntry>& entries)
{
    // On a hard disk this carries the partition number, so the volume's own warnings show which
    // partition they concern.
    const std::string strVolume = VolumeName(strImage, image, volume);
    ConsoleData("%s: %s\n", strVolume.c_str(), FileSystemName(volume.fs));
    for (const char* szWarning : volume.catalog.warnings)
        ConsoleReason(strVolume.c_str(), szWarning);
    for (const CListedEntry& listed : entries)
    {
        // The list holds the entries of all volumes of the image; comparing addresses works
        // because pVolume points into the same image that volume comes from.
        if (listed.pVolume != &volume)
            continue;
        const CDiskEntry& entry = volume.catalog.entries[listed.nEntry];
        // The load address is printed in octal, padded to six digits: 01000 shows as 001000.
        ConsoleData("%s\t%u\t%06o\t%s\n", listed.strPath.c_str(), static_cast<unsigned>(entry.nSize),
                    static_cast<unsigned>(entry.nLoad), GetKindName(listed.nKind));
        // Warnings use the argument path, partition number included, so the name shown can be
        // given back as an argument.
        const std::string strName = strImage + "::" + listed.strArgPath;
        for (const char* szWarning : WarningTexts(entry.nWarnings))
            ConsoleReason(strName.c_str(), szWarning);
    }
}

EOutcome ListOne(CImageFiles& images, const CFileName& strImage)
{
    std::string strReason;
    const CDiskImage* pImage = images.Load(strImage, strReason);
    if (!pImage)
    {
        ConsoleReason(strImage.c_str(), strReason);
        return OUTCOME_FAILED;
    }
    // EntriesOf is called for each volume, but the files are read for their kinds only the first
    // time.
    for (const CDiskVolume& volume : pImage->Volumes())
        ListVolume(strImage, *pImage, volume, images.EntriesOf(strImage));
    return OUTCOME_CONVERTED;
}
} // namespace

CBatchResult RunListImages(char** ppArgs, int nArgs)
{
    std::vector<CFileList> lists;
    for (int i = 0; i < nArgs; ++i)
        lists.push_back(ExpandArgument(ppArgs[i]));
    // One object serves the whole run, so an image named twice is read once.
    CImageFiles images;
    return ForEachListedFile(lists, ppArgs, [&](const CFileName& strImage)
                             { return ListOne(images, strImage); });
}
