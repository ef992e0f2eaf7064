// streams/Detect.cpp: the letter-pair table and the scan that weighs a file's bytes as UTF-16LE,
// UTF-8, code page 866, code page 1251 and KOI8R.
#include "streams/Detect.h"

#include <cmath>
#include <cstring>

#include "streams/Utf8.h"
#include "streams/WinFile.h"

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

int TestBigram(int nFirst, int nSecond, int nMark, uint8_t* pSeen)
{
    const int nByte = 4 * nFirst + nSecond / 8;
    const uint8_t nMask = static_cast<uint8_t>(0x80 >> (nSecond % 8));
    if (nMark)
    {
        if (!(pSeen[nByte] & nMask))
            return 0;
        pSeen[nByte] = static_cast<uint8_t>(pSeen[nByte] & ~nMask);
    }
    return (g_BigramTable[nByte] & nMask) ? 1 : 2;
}

namespace {
constexpr int MAX_PAIRS = 255;

// The counters of one scan.
struct CCyrillicStats
{
    double m_fCount04 = 0;       // bytes 4: the high byte of U+0400..U+04FF in UTF-16LE
    double m_fCountD0 = 0;       // bytes D0 and D1: leads of Cyrillic letters in UTF-8
    double m_fCountD1 = 0;
    double m_fCount80to9F = 0;   // continuations of р..я (after D1) in UTF-8
    double m_fCountB0toCF = 0;   // continuations of а..п (after D0) in UTF-8
    int m_nPairs866 = 0;         // distinct letter pairs read as code page 866
    int m_nBad866 = 0;
    int m_nPairsUpper = 0;       // distinct pairs of bytes both in C0..FF
    int m_nBad1251 = 0;          // ... rejected when read as code page 1251
    int m_nBadKOI8 = 0;          // ... rejected when read as KOI8R
    CUtf8Check m_Utf8;
};

void CountByte(CCyrillicStats& st, int g)
{
    if (g == 4)
        ++st.m_fCount04;
    else if (g == 0xD0)
        ++st.m_fCountD0;
    else if (g == 0xD1)
        ++st.m_fCountD1;
    else if (g >= 0x80 && g <= 0x9F)
        ++st.m_fCount80to9F;
    else if (g >= 0xB0 && g <= 0xCF)
        ++st.m_fCountB0toCF;
}

// Code page 866 letters: А..Я 80..9F, а..п A0..AF, р..я E0..EF.
bool Is866Letter(int x) { return (x >= 0x80 && x <= 0xAF) || (x >= 0xE0 && x <= 0xEF); }
int Index866(int x) { return x < 0xE0 ? x & 31 : (x - 48) & 31; }

// The pair (p, g) under the three single-byte readings.
void CountPairs(CCyrillicStats& st, uint8_t* pSeen866, uint8_t* pSeenUpper, int p, int g)
{
    if (Is866Letter(p) && Is866Letter(g))
    {
        const int nResult = TestBigram(Index866(p), Index866(g), 1, pSeen866);
        if (nResult != 0)
            ++st.m_nPairs866;
        if (nResult == 2)
            ++st.m_nBad866;
    }
    if ((p & g) >= 0xC0)   // both in C0..FF: in 1251 А..Я C0..DF, а..я E0..FF
    {
        const int nResult = TestBigram(p & 31, g & 31, 1, pSeenUpper);
        if (nResult == 0)
            return;
        if (nResult == 2)
            ++st.m_nBad1251;
        ++st.m_nPairsUpper;
        if (TestBigram(g_KOI8LetterIndex[p & 31], g_KOI8LetterIndex[g & 31], 0, nullptr) == 2)
            ++st.m_nBadKOI8;
    }
}

// Rejected pairs weigh only when they are more than a 32nd of the pairs, and then each one
// outweighs any number of admitted pairs. 65280 + 0..255 - 256 * 0..255 stays in 255..65535.
uint32_t Score(int nPairs, int nBad)
{
    const int nPenalty = nBad > nPairs / 32 ? nBad : 0;
    return static_cast<uint32_t>(65280 + nPairs - 256 * nPenalty);
}

int Decide(const CCyrillicStats& st, uint64_t nByteCount)
{
    const double fH = static_cast<double>(nByteCount) / 100;
    const double fT = fH * 33.3;
    if (st.m_fCount04 >= fT && st.m_fCount80to9F + st.m_fCountB0toCF < fH * 10)
        return ENC_UTF16LE;
    const bool bUtf8Letters = st.m_fCountD0 + st.m_fCountD1 >= fT
                              && std::fabs(st.m_fCountD1 - st.m_fCount80to9F) < fH
                              && std::fabs(st.m_fCountD0 - st.m_fCountB0toCF) < fH;
    // Valid UTF-8 with at least one multi-byte sequence is UTF-8 whatever its letters.
    if (bUtf8Letters || st.m_Utf8.IsValidMultiByte())
        return ENC_UTF8;
    const uint32_t nScore866 = Score(st.m_nPairs866, st.m_nBad866);
    const uint32_t nScore1251 = Score(st.m_nPairsUpper, st.m_nBad1251);
    const uint32_t nScoreKOI8 = Score(st.m_nPairsUpper, st.m_nBadKOI8);
    if (nScore866 >= nScore1251 && nScore866 >= nScoreKOI8)
        return ENC_OEM866;
    return nScore1251 >= nScoreKOI8 ? ENC_WIN1251 : ENC_KOI8R;
}
} // namespace

int AnalyseCyrillic(CWinFile& file)
{
    uint8_t aSeen866[128];
    uint8_t aSeenUpper[128];
    std::memset(aSeen866, 0xFF, sizeof(aSeen866));
    std::memset(aSeenUpper, 0xFF, sizeof(aSeenUpper));
    CCyrillicStats st;
    int p = 0;   // the first byte forms no pair
    for (;;)
    {
        const int g = file.ReadDetectByte();
        if (g < 0)
            break;
        // Enough is known: this byte stays counted in the file's byte count, unexamined.
        if (st.m_nPairs866 >= MAX_PAIRS || st.m_nPairsUpper >= MAX_PAIRS)
            break;
        CountByte(st, g);
        st.m_Utf8.Feed(static_cast<uint8_t>(g));
        CountPairs(st, aSeen866, aSeenUpper, p, g);
        p = g;
    }
    return Decide(st, file.GetByteCount());
}
