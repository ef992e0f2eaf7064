// tests/support/TextPicture.cpp: pictures of text.
#include "support/TextPicture.h"

#include "charset/BKCharset.h"
#include "support/Utf8Oracle.h"

namespace {
// Splits text into lines at each line feed and cuts trailing blanks, giving pictures that can be
// compared line by line. One flag picks the road: text read back loses its carriage returns, while
// written code units go through the BK set, carriage returns included.
CPicture Lines(const std::u16string& text, bool bThroughBKSet)
{
    // Starting with one line means empty text gives one empty line, and a final line feed leaves
    // an empty last line.
    CPicture picture(1);
    for (const char16_t ch : text)
    {
        if (ch == u'\n')
            picture.emplace_back();
        else if (bThroughBKSet)
            picture.back() += ThroughBKSet(ch);
        else if (ch != u'\r')
            picture.back() += ch;
    }
    for (std::u16string& str : picture)
        TrimBlanks(str);
    return picture;
}
} // namespace

void TrimBlanks(std::u16string& str)
{
    while (!str.empty() && str.back() == u' ')
        str.pop_back();
}

char16_t ThroughBKSet(char16_t ch) { return static_cast<char16_t>(BKToUnicode(UnicodeToBK(ch))); }

std::u16string ThroughBKSet(const std::u16string& str)
{
    std::u16string strOut;
    for (const char16_t ch : str)
        strOut += ThroughBKSet(ch);
    return strOut;
}

CPicture PictureOfText(const std::u16string& text) { return Lines(text, false); }

CPicture PictureThroughBKSet(const std::u16string& written) { return Lines(written, true); }

std::string DescribeDifference(const CPicture& want, const CPicture& got)
{
    // Only the lines both pictures have are compared; if those match, the line counts are
    // reported, even when equal.
    for (size_t i = 0; i < want.size() && i < got.size(); ++i)
        if (want[i] != got[i])
            return "line " + std::to_string(i + 1) + ": want [" + Utf16ToUtf8(want[i]) + "], got ["
                   + Utf16ToUtf8(got[i]) + "]";
    return std::to_string(want.size()) + " lines wanted, " + std::to_string(got.size()) + " got";
}
