// detect/Detect.cpp: the detector's tables (admissible letter pairs, the KOI8 letter order, the
// byte counts), the byte-order mark test and the detection of bytes in memory.
#include "detect/Detect.h"

#include <utility>

// Row per first letter; bits, most significant first: А..З, И..П, Р..Ч, Ш..Я.
const uint8_t g_BigramTable[128] =
{
    /* А */ 0xFF, 0xFF, 0xFF, 0xC7,  /* Б */ 0xFE, 0xBE, 0xF7, 0xFB,
    /* В */ 0xFD, 0xBF, 0xF7, 0xF9,  /* Г */ 0xFC, 0xBE, 0xF1, 0x80,
    /* Д */ 0xFF, 0xFF, 0xF7, 0xBB,  /* Е */ 0xFF, 0xFF, 0xFF, 0xCF,
    /* Ж */ 0xDE, 0xBF, 0xD1, 0x08,  /* З */ 0xFF, 0xBF, 0xF1, 0xBF,
    /* И */ 0xFF, 0xFF, 0xFF, 0xC7,  /* Й */ 0x1D, 0x3F, 0x7F, 0x81,
    /* К */ 0xA7, 0xB6, 0xF2, 0x82,  /* Л */ 0xFF, 0xFF, 0x75, 0xDB,
    /* М */ 0xFC, 0xBF, 0xD7, 0x9D,  /* Н */ 0xFF, 0xAE, 0xFB, 0xDF,
    /* О */ 0xFF, 0xFF, 0xFF, 0xC7,  /* П */ 0x84, 0xB7, 0xF3, 0x9F,
    /* Р */ 0xFF, 0xFF, 0xFF, 0xDB,  /* С */ 0xFF, 0xBF, 0xFF, 0xFF,
    /* Т */ 0xFD, 0xBF, 0xFF, 0xFF,  /* У */ 0xFF, 0xFF, 0xE7, 0xC7,
    /* Ф */ 0x84, 0x9E, 0xF0, 0x12,  /* Х */ 0xBC, 0xBF, 0xF0, 0x84,
    /* Ц */ 0xA4, 0xBA, 0x10, 0x10,  /* Ч */ 0xA4, 0xBE, 0xB8, 0x88,
    /* Ш */ 0xAC, 0xBF, 0xF7, 0x0A,  /* Щ */ 0x84, 0x86, 0x90, 0x08,
    /* Ъ */ 0x04, 0x00, 0x00, 0x03,  /* Ы */ 0x7F, 0xFD, 0xF7, 0xC1,
    /* Ь */ 0x7D, 0xAE, 0x6F, 0xCB,  /* Э */ 0x15, 0x3D, 0xFC, 0x00,
    /* Ю */ 0x7F, 0x7D, 0xE7, 0xC2,  /* Я */ 0x7F, 0xFD, 0xF7, 0xC3,
};

// KOI8R orders its letters as юабцдефгхийклмнопярстужвьызшэщчъ.
const uint8_t g_KOI8LetterIndex[32] =
{
    /* 0xC0 */ 30,  0,  1, 22,  4,  5, 20,  3,  // ю а б ц д е ф г
    /* 0xC8 */ 21,  8,  9, 10, 11, 12, 13, 14,  // х и й к л м н о
    /* 0xD0 */ 15, 31, 16, 17, 18, 19,  6,  2,  // п я р с т у ж в
    /* 0xD8 */ 28, 27,  7, 24, 29, 25, 23, 26,  // ь ы з ш э щ ч ъ
};

namespace {
constexpr uint64_t L0 = 1;            // the byte D0
constexpr uint64_t L1 = 1ull << 16;   // the byte D1
constexpr uint64_t T8 = 1ull << 32;   // 80..9F
constexpr uint64_t TB = 1ull << 48;   // B0..CF
} // namespace

const uint64_t g_DetectCountStep[256] =
{
    /* 0x00 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0x10 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0x20 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0x30 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0x40 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0x50 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0x60 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0x70 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0x80 */ T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8,
    /* 0x90 */ T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8, T8,
    /* 0xA0 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0xB0 */ TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB,
    /* 0xC0 */ TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB, TB,
    /* 0xD0 */ L0, L1,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0xE0 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
    /* 0xF0 */  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
};

int DetectByteOrderMark(const uint8_t* pBytes, size_t nCount)
{
    if (nCount >= sizeof(UTF16LE_MARK) && std::memcmp(pBytes, UTF16LE_MARK, sizeof(UTF16LE_MARK)) == 0)
        return ENC_UTF16LE;
    if (nCount >= sizeof(UTF8_MARK) && std::memcmp(pBytes, UTF8_MARK, sizeof(UTF8_MARK)) == 0)
        return ENC_UTF8;
    return ENC_AUTO;
}

int DetectEncodingOfBytes(const uint8_t* pBytes, size_t nSize, uint64_t* pCount)
{
    size_t nRead = 0;
    int nResult = DetectByteOrderMark(pBytes, nSize < 3 ? nSize : 3);
    if (nResult == ENC_AUTO)
    {
        CEncodingDetector detector;
        nRead = detector.FeedBlock(pBytes, nSize);
        int nHeld = -1;
        if (nRead < nSize)                   // saturated: one more byte read, not examined
            nHeld = pBytes[nRead++];
        bool bRest = nRead < nSize;
        nResult = DecideScan(detector, nRead, nHeld, [&](const uint8_t*& p, const uint8_t*& pEnd)
        {
            p = pBytes + nRead;
            pEnd = pBytes + nSize;
            return std::exchange(bRest, false);
        });
    }
    if (pCount)
        *pCount = nRead;
    return nResult;
}
