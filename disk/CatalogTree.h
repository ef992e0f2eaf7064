// disk/CatalogTree.h: what the readers of the three file systems share: names cut from their
// fields, parents found by directory number, loops in the parents broken, data checked against
// the image.
#pragma once
#include <cstdint>
#include <string>

#include "disk/Volume.h"
#include "disk/VolumeView.h"

// The bytes of a name field: up to the first 0x00, trailing blanks dropped, leading kept.
std::string FieldName(const CVolumeView& view, uint64_t nOffset, uint32_t nLength);

// "name.ext", or "name" when the extension is blank; no second dot when the name ends in one
// (CSIDOS keeps `CSIDOS3.` in its 8-byte name field).
std::string JoinNameExt(const std::string& strName, const std::string& strExt);

// Sets nParent of every listed entry from its nParentNumber: nRootNumber is the root, otherwise
// the first listed directory whose nDirNumber matches (none: the root, WARN_ORPHAN). Then breaks
// every loop of directories by putting its first directory in catalog order in the root
// (WARN_DIR_LOOP).
void LinkByDirNumbers(CDiskCatalog& catalog, uint8_t nRootNumber);

// Sets WARN_PAST_END when a range of the entry's data leaves the volume's bytes.
void CheckDataHeld(const CVolumeView& view, CDiskEntry& entry);
