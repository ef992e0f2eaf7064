// fuzz/FuzzDiskWrite.cpp: libFuzzer target: texts written into BK disk images. The image is an
// empty one made here, a synthetic one patched (the "PATCH" inputs of fuzz/FuzzDiskImage.cpp) or
// the input's own bytes; up to four texts of chosen names, paths and lengths go in. Each write is
// either refused or kept with the image byte for byte as it was, or leaves an image that the
// readers list soundly and that passes VerifyWrite (files read back, nothing else changed, no
// two files sharing a block, the catalog's counts leading the reader to every entry).
//   input: plan, length (2 bytes), names, source, size, then the image input
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "DiskSeeds.h"
#include "FuzzFail.h"
#include "disk/VolumeWriter.h"
#include "support/DiskImages.h"

namespace {
const char* const g_names[] = {
    "README.VXT", "readme.vxt", "A_VERY_LONG_NAME_OF_A_TEXT.VXT", "LONGNAME1.TXT", "LONGNAME2.TXT",
    "\xF0\xF2\xE9\xF7\xE5\xF4.VXT", "\xE5\xE4.TXT", "A.VXT", "M", "N", "T", "U", "DOCS", "SUB",
    "GAME.BIN", "MY.NOTES.TXT", "A\tB", "   ", "CSIDOS3.EXE", "BLOCKS.8A", "FRAG.TXT", "BIG.BIN",
};
const std::vector<std::string> g_dirs[] = {
    {}, {}, {"DOCS"}, {"DOCS", "SUB"}, {"NEW"}, {"NEW", "DEEP", "ER"}, {"D"}, {"A.VXT"},
    {"\xE4\xEF\xEB"}, {"A_DIRECTORY_NAME_OF_LENGTH"},
};
const size_t NAMES = sizeof g_names / sizeof g_names[0];
const size_t DIRS = sizeof g_dirs / sizeof g_dirs[0];
const size_t CONTROL = 7;

std::vector<uint8_t> SourceImage(const uint8_t* pData, size_t nSize)
{
    const uint8_t nSource = pData[5];
    if (nSource < 48)   // an empty disk of 6..69 KB
    {
        std::vector<uint8_t> image;
        std::string strReason;
        const EFileSystem fs = nSource % 3 == 0 ? EFileSystem::MkDos
                             : nSource % 3 == 1 ? EFileSystem::Csidos : EFileSystem::Andos;
        MakeImage(fs, 6 + pData[6] % 64, {}, image, strReason);
        return image;
    }
    const uint8_t* pImage = pData + CONTROL;
    const size_t nImage = nSize - CONTROL;
    if (nImage >= 6 && std::memcmp(pImage, "PATCH", 5) == 0)
    {
        const std::string str = PatchedSeed(pImage, nImage);
        return std::vector<uint8_t>(str.begin(), str.end());
    }
    return std::vector<uint8_t>(pImage, pImage + nImage);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < CONTROL)
        return 0;
    const std::vector<uint8_t> original = SourceImage(pData, nSize);
    CImageWriter writer(original);
    const uint8_t nPlan = pData[0];
    const size_t nLength = size_t(pData[1] | pData[2] << 8) % 24000;
    for (int k = 0; k <= (nPlan & 3); ++k)
    {
        CPutRequest request;
        request.nPartition = (pData[4] >> k) & 1;
        request.dirPath = g_dirs[(pData[4] / 4 + size_t(k)) % DIRS];
        request.strName = g_names[(pData[3] + size_t(k) * 7) % NAMES];
        const std::string strText = SampleText(request.strName, nLength * size_t(k + 1) % 24001);
        request.data.assign(strText.begin(), strText.end());
        request.nLoad = uint16_t(01000 + k);
        request.bNoClobber = (nPlan & 4) && k % 2;
        request.bForceLoad = (nPlan & 8) != 0;
        request.date = {uint16_t(1980 + pData[4] % 128), uint8_t(1 + k), uint8_t(1 + nPlan % 28)};
        const std::vector<uint8_t> before = writer.Bytes();
        const CPutResult result = writer.Put(request);
        if (result.outcome == EPutOutcome::Refused || result.outcome == EPutOutcome::Kept)
        {
            if (writer.Bytes() != before)
                FuzzFail("a write that did not happen changed the image", result.strReason);
            if (result.outcome == EPutOutcome::Refused && result.strReason.empty())
                FuzzFail("a refusal without a reason");
            continue;
        }
        const std::string strCheck = VerifyWrite(original, writer.Bytes(), writer.Written());
        if (!strCheck.empty())
            FuzzFail("the written image does not read back right", strCheck);
    }
    return 0;
}
