// detect/TextOrBinary.cpp: text or binary, by the first bytes of a file.
#include "detect/TextOrBinary.h"

#include "detect/BKFormatClassifier.h"
#include "detect/Detect.h"

namespace {
bool IsPadding(uint8_t b) { return b == 0x00 || b == 0x0B; }

// A control byte that no text of the PC is made of: below 20 but TAB, LF, CR, FF and ESC;
// and 7F.
bool IsOddControl(uint8_t b)
{
    if (b == 0x7F)
        return true;
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1B;
}

// FF FE, or nine bytes in ten at odd offsets 00 or 04 (the high bytes of ASCII and Cyrillic)
// while the low bytes are not mostly 00.
bool LooksLikeUtf16(const uint8_t* p, size_t n)
{
    if (DetectByteOrderMark(p, n) == ENC_UTF16LE)
        return true;
    if (n < 4)
        return false;
    size_t nHigh = 0, nLowNul = 0;
    for (size_t i = 0; i + 1 < n; i += 2)
    {
        nHigh += p[i + 1] == 0x00 || p[i + 1] == 0x04;
        nLowNul += p[i] == 0x00;
    }
    const size_t nPairs = n / 2;
    return nHigh * 10 >= nPairs * 9 && nLowNul * 10 < nPairs;
}
} // namespace

bool LooksLikeBKEditorFile(const uint8_t* p, size_t n, bool bReadAsBK)
{
    CBKFormatClassifier classifier(n);
    classifier.Feed(p, n);
    if (classifier.Decide() != BK_NOT_EDITOR)
        return true;
    if (!bReadAsBK)
        return false;
    size_t nNul = 0, nChars = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (p[i] == 0x00)
        {
            if (i > 0 && p[i - 1] == 0x00)
                return false;
            ++nNul;
        }
        else if (p[i] >= 0x20)
            ++nChars;
    }
    return nNul > 0 && nChars * 2 >= n;
}

bool IsTextSample(const uint8_t* p, size_t n, bool bWhole, bool bBKEditor)
{
    size_t nEnd = n;
    if (bWhole)
        while (nEnd > 0 && IsPadding(p[nEnd - 1]))
            --nEnd;
    size_t nNul = 0, nControl = 0;
    for (size_t i = 0; i < nEnd; ++i)
    {
        nNul += p[i] == 0x00;
        nControl += IsOddControl(p[i]);
    }
    if (nNul == 0 && nControl * 2 <= nEnd)
        return true;
    if (LooksLikeUtf16(p, n))
        return true;
    return LooksLikeBKEditorFile(p, nEnd, bBKEditor);
}
