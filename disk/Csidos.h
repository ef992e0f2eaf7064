// disk/Csidos.h: the CSIDOS 3 catalog (disk/Csidos.md).
#pragma once
#include "disk/Volume.h"
#include "disk/VolumeView.h"

bool IsCsidos(const CVolumeView& view);   // block 2 begins 02 00, then the size and 0o123123 twice
CDiskCatalog ReadCsidosCatalog(const CVolumeView& view);
