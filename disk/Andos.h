// disk/Andos.h: the ANDOS file system, MS-DOS FAT12 with the BK load address in the time field
// (disk/Andos.md).
#pragma once
#include "disk/Volume.h"
#include "disk/VolumeView.h"

bool IsAndos(const CVolumeView& view);   // a FAT boot sector naming ANDOS or FAT12
CDiskCatalog ReadAndosCatalog(const CVolumeView& view);
