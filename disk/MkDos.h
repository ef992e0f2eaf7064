// disk/MkDos.h: the MK-DOS catalog, as MK-DOS, NORD and AO-DOS write it (disk/MkDos.md).
#pragma once
#include <string>

#include "disk/Volume.h"
#include "disk/VolumeView.h"

bool IsMkDos(const CVolumeView& view);          // word 0o400 is 0o123456
std::string MkDosWriter(const CVolumeView& view);   // "MK-DOS", "NORD", "AO-DOS" or ""
CDiskCatalog ReadMkDosCatalog(const CVolumeView& view);

// The size of a file from its blocks and its 16-bit length word; sets WARN_OVER_BLOCKS in
// nWarnings when the length word claims more than the blocks hold.
uint32_t MkDosFileSize(uint32_t nBlocks, uint16_t nLengthWord, uint8_t& nWarnings);
