// bench/MakeDiskImage.cpp: an MK-DOS floppy of 800 KB holding the files named, for the disk-image
// timings of bench/disk_images.sh. Built by that script with the image builders of tests/support.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/MkDosImage.h"

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s IMAGE FILE...\n", argv[0]);
        return 2;
    }
    CMkDosImage image(1600);
    for (int i = 2; i < argc; ++i)
    {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string strData((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string strName = argv[i];
        strName = strName.substr(strName.rfind('/') + 1);
        image.AddFile(strName.substr(0, 14), strData, 030000);
    }
    std::ofstream out(argv[1], std::ios::binary);
    const std::string strBytes = image.Bytes();
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    return out ? 0 : 1;
}
