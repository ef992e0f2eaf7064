// fuzz/WriteDiskSeeds.cpp: writes the committed seeds of the disk-image target into the
// directory given: each small synthetic image, and a patch input for every image.
//   build-fuzz/write_disk_seeds fuzz/corpus/fuzz_disk_image
#include <cstdio>
#include <string>

#include "DiskSeeds.h"
#include "support/FileBytes.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::string strDir = argv[1];
    const std::vector<CDiskSeed>& seeds = DiskSeeds();
    bool bWritten = true;
    for (size_t i = 0; i < seeds.size(); ++i)
    {
        if (seeds[i].bCommitted)
            bWritten &= WriteFileBytes(strDir + "/" + seeds[i].szName, seeds[i].strBytes);
        // "PATCH", the image, then patches of 4 bytes: a 24-bit offset and the new byte.
        const std::string strPatch = std::string("PATCH") + char(i) + std::string("\x40\x01\x00\xFF", 4);
        bWritten &= WriteFileBytes(strDir + "/patch_" + seeds[i].szName, strPatch);
    }
    return bWritten ? 0 : 1;
}
