// tests/support/DiskImages.cpp: the byte helpers of the disk-image builders.
#include "support/DiskImages.h"

#include <cstdio>

// Words and fields are reduced to plain byte strings, and PutBytes alone writes them into the
// image, so its bounds check covers every write made here.
void PutWord(std::string& strImage, size_t nOffset, uint16_t nWord)
{
    PutBytes(strImage, nOffset, std::string{char(nWord & 0xFF), char(nWord >> 8)});
}

void PutBytes(std::string& strImage, size_t nOffset, const std::string& strBytes)
{
    for (size_t i = 0; i < strBytes.size() && nOffset + i < strImage.size(); ++i)
        strImage[nOffset + i] = strBytes[i];
}

std::string Field(const std::string& strText, size_t nLength, char chPad)
{
    std::string str = strText.substr(0, nLength);
    str.resize(nLength, chPad);
    return str;
}

std::string SampleText(const std::string& strTag, size_t nLength)
{
    std::string str;
    char szOffset[32];
    // Each line takes the length so far as its offset: with the tag "A.VXT" lines are 13 bytes, so
    // the second says 000013.
    while (str.size() < nLength)
    {
        std::snprintf(szOffset, sizeof szOffset, " %06zu\n", str.size());
        str += strTag + szOffset;
    }
    str.resize(nLength);
    return str;
}
