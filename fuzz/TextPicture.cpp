// fuzz/TextPicture.cpp: pictures of written text.
#include "TextPicture.h"

#include "streams/BKCharset.h"

namespace {
std::string ToUtf8(const std::u16string& str)
{
    std::string strOut;
    for (const char16_t ch : str)
    {
        // One to three bytes by size: 0x416 gives 0xC0 | 0x10 and 0x80 | 0x16, the bytes D0 96.
        // Surrogates are encoded singly, not paired.
        if (ch < 0x80)
            strOut += static_cast<char>(ch);
        else if (ch < 0x800)
            strOut += {static_cast<char>(0xC0 | ch >> 6), static_cast<char>(0x80 | (ch & 0x3F))};
        else
            strOut += {static_cast<char>(0xE0 | ch >> 12),
                       static_cast<char>(0x80 | (ch >> 6 & 0x3F)),
                       static_cast<char>(0x80 | (ch & 0x3F))};
    }
    return strOut;
}

void TrimBlanks(std::u16string& str)
{
    while (!str.empty() && str.back() == u' ')
        str.pop_back();
}
} // namespace

CPicture PictureOf(const std::u16string& written)
{
    // Starting with one line makes an empty text one empty line, and "a\n" two: "a" and an empty
    // one.
    CPicture picture(1);
    for (const char16_t ch : written)
    {
        if (ch == u'\n')
        {
            TrimBlanks(picture.back());
            picture.emplace_back();
        }
        else
            picture.back() += static_cast<char16_t>(BKToUnicode(UnicodeToBK(ch)));
    }
    // The last line has no line feed to trigger its trim. Trimming follows the mapping, so units
    // that became spaces are cut too.
    TrimBlanks(picture.back());
    return picture;
}

std::string DescribeDifference(const CPicture& want, const CPicture& got)
{
    for (size_t i = 0; i < want.size() && i < got.size(); ++i)
        if (want[i] != got[i])
            return "line " + std::to_string(i + 1) + ": want [" + ToUtf8(want[i]) + "], got ["
                   + ToUtf8(got[i]) + "]";
    // Reached when all shared lines match, so only the counts can differ.
    return std::to_string(want.size()) + " lines wanted, " + std::to_string(got.size()) + " got";
}
