// driver/ImageFiles.h: the files inside BK disk images that the arguments of a run name
// ("IMAGE::PATH"), kept with their images for the run: their bytes, and where their outputs go.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "detect/BKFormatClassifier.h"
#include "disk/DiskImage.h"
#include "driver/FileList.h"
#include "driver/ImageCatalog.h"

// An argument "IMAGE::PATH" whose IMAGE names an existing file that is no directory (an
// argument that names an existing file as a whole is that file). PATH may be empty.
bool SplitImageArgument(const std::string& strArg, std::string& strImage, std::string& strPath);

// The reason an image cannot be listed or read: the system's, or that it holds no BK file system.
extern const char g_szNotDiskImage[];

class CImageFiles
{
public:
    // The image read once for the run; null, with the reason, when it cannot be read or holds
    // no BK file system.
    const CDiskImage* Load(const std::string& strImage, std::string& strReason);
    // The listed entries of an image that Load read, with their kinds.
    const std::vector<CListedEntry>& EntriesOf(const std::string& strImage);

    // The files of the image whose argument paths match the mask strPattern (wildcards do not
    // cross '/'); an empty mask means every Vortex, Edasp and plain text file. Each is named
    // "IMAGE::PATH". A mask that matches nothing leaves the list unmatched; an image that
    // cannot be read gives its reason.
    CFileList Expand(const std::string& strImage, const std::string& strPattern);

    // The entry of a name that Expand gave, or null for any other name.
    const CListedEntry* Find(const CFileName& strName) const;
    // The BK-format verdict on the bytes of such an entry when its kind has been read (a listing,
    // IMAGE:: alone), so that -ia need not classify them again; false when it has not.
    bool KnownFormat(const CFileName& strName, EBKFormat& nFormat) const;
    // The image an entry of Find lies in, and the bytes of that entry as far as it holds them;
    // what the listing warns about the entry ("points past the end of the image", ...) goes to
    // standard error as it does there, so that a file read short is never read short unsaid.
    const std::string& ImageOf(const CFileName& strName) const;
    std::vector<uint8_t> Read(const CFileName& strName) const;

private:
    struct CLoaded
    {
        CDiskImage image;
        std::vector<CListedEntry> entries;
        bool bKinds = false;      // FindKinds has been through entries
    };
    struct CNamed
    {
        std::string strImage;
        const CDiskImage* pImage;
        const CListedEntry* pEntry;
        bool bKind;               // pEntry->nKind has been read from its bytes
    };
    std::map<std::string, std::unique_ptr<CLoaded>> m_images;
    std::map<CFileName, CNamed> m_names;
};

// Where the output of an image's file goes: strOutputDir when given, else a folder beside the
// image named after it without its extension ("disks/GAMES.BKD" -> "disks/GAMES"); below it the
// entry's argument path. The output name is then derived from this path as from any input.
CFileName ImageOutputBase(const std::string& strImage, const CListedEntry& entry,
                          const std::string& strOutputDir);
