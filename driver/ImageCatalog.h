// driver/ImageCatalog.h: the entries of a BK disk image as the command line shows them: their
// paths decoded from the BK's KOI-8 to UTF-8, their kinds, and the warnings about them.
#pragma once
#include <string>
#include <vector>

#include "disk/DiskImage.h"

enum EEntryKind
{
    KIND_DIR,
    KIND_VORTEX,
    KIND_EDASP,
    KIND_TEXT,                    // other text (no NUL but the padding at its end, few control
                                  // bytes), plain BK text among it
    KIND_DATA,
};

// "dir", "Vortex", "Edasp", "text" or "data".
const char* GetKindName(EEntryKind nKind);
// Vortex, Edasp and plain text: what IMAGE:: alone converts.
bool IsTextKind(EEntryKind nKind);

struct CListedEntry
{
    const CDiskVolume* pVolume;
    size_t nEntry;                // in pVolume->catalog.entries
    std::string strPath;          // in the volume: names joined by '/' ("DOCS/README.VXT")
    std::string strArgPath;       // as an IMAGE::PATH argument names it: on a hard disk the
                                  // partition number first ("1/DOCS/README.VXT")
    EEntryKind nKind;
};

// A BK name in UTF-8: trailing blanks dropped; a '/' is written %2F, and a byte that stands
// for no character of a name (a control byte, 7F..9F) as %XX; a name "." or ".." gets its
// dots as %2E, so that no name can step out of the folder it is mirrored into.
std::string DecodeBKName(const std::string& strRaw);

// A UTF-8 name in the BK's KOI-8, for a name on a disk: ASCII as it is, every other character
// by the BK set (ё as е, as the BK writes it). False, with the reason ("the BK character set
// has no 'é' for a name on the disk", "not UTF-8"), for a character the set lacks.
bool EncodeBKName(const std::string& strUtf8, std::string& strRaw, std::string& strReason);

// The entries of every volume to list (deleted and bad ones left out), in catalog order; their
// kinds are KIND_DIR or, for a file, KIND_DATA until FindKinds reads them.
std::vector<CListedEntry> ListEntries(const CDiskImage& image);
// The kind of each file entry, told by its bytes (the classifier and the text test): only a
// listing and IMAGE:: alone need them, so a path or a mask reads no file it does not convert.
void FindKinds(const CDiskImage& image, std::vector<CListedEntry>& listed);

// The heading of a volume: "IMAGE" for a floppy, "IMAGE#N" for partition N of a hard disk.
std::string VolumeName(const std::string& strImage, const CDiskImage& image, const CDiskVolume& volume);
