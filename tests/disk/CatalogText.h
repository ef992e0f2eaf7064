// tests/disk/CatalogText.h: a volume's catalog as text lines, so a test states a whole listing
// in one string; and the bytes of the entry at a path.
#pragma once
#include <string>

#include "disk/DiskImage.h"

// One line per listed entry, in catalog order:
//   PATH<TAB>SIZE<TAB>LOAD (6 octal digits)<TAB>dir|file[<TAB>warning; warning]
// PATH joins the raw name bytes with `/`, a `/` inside a name written `%2F`.
std::string CatalogText(const CDiskVolume& volume);

// The warnings about the volume as a whole, joined by "; ".
std::string VolumeWarnings(const CDiskVolume& volume);

// The path of entry nEntry as CatalogText writes it.
std::string PathText(const CDiskCatalog& catalog, size_t nEntry);

// The bytes of the listed entry at strPath of volume nVolume, as a string; "<none>" when no
// listed entry has that path.
std::string ReadPath(const CDiskImage& image, size_t nVolume, const std::string& strPath);

// The volume headings: "MK-DOS", or "#0 ANDOS\n#2 MK-DOS" on a hard disk; "" when none.
std::string VolumesText(const CDiskImage& image);

// Assign from the bytes of a builder.
CDiskImage ImageOf(const std::string& strBytes);
