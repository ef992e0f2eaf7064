// fuzz/WriteDiskSeeds.cpp: writes the committed seeds of the disk-image target into the
// directory given: each small synthetic image, and a patch input for every image; with a second
// directory, the seeds of the disk-writing target there: each of them behind its 7 control bytes,
// and an empty made disk of each file system.
//   build-fuzz/write_disk_seeds fuzz/corpus/fuzz_disk_image fuzz/corpus/fuzz_disk_write
#include <cstdio>
#include <string>

#include "DiskSeeds.h"
#include "support/FileBytes.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf(stderr, "usage: %s DIR [WRITE_DIR]\n", argv[0]);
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
        if (argc == 3)
        {
            // Plan: 4 writes; length 1500; names from 0; the image follows (source 0xFF).
            const std::string strControl("\x03\xDC\x05\x00\x02\xFF\x00", 7);
            const std::string strWriteDir = argv[2];
            if (seeds[i].bCommitted)
                bWritten &= WriteFileBytes(strWriteDir + "/" + seeds[i].szName,
                                           strControl + seeds[i].strBytes);
            bWritten &= WriteFileBytes(strWriteDir + "/patch_" + seeds[i].szName, strControl + strPatch);
        }
    }
    if (argc == 3)
        for (int fs = 0; fs < 3; ++fs)   // source below 48: a made disk of 6 + 40 KB
            bWritten &= WriteFileBytes(std::string(argv[2]) + "/made_" + std::to_string(fs),
                                       std::string("\x03\xDC\x05\x05\x06", 5) + char(fs) + char(40));
    return bWritten ? 0 : 1;
}
