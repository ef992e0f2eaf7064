// detect/Detect.h: the encoding detector. A byte-order mark decides at once; without one the
// bytes are fed one at a time to CEncodingDetector, which counts the bytes that mark Cyrillic
// UTF-16LE and UTF-8, counts well-formed and ill-formed UTF-8 sequences, and weighs the distinct pairs of adjacent
// Russian letters that the bytes form as code page 866, code page 1251 and KOI8R.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "charset/Encodings.h"
#include "charset/Utf8.h"
#include "simd/HotPath.h"
#include "simd/Kernels.h"

// Admissible pairs of Russian letters, a 32 x 32 bit matrix over the letter index (А 0 .. Я 31,
// no Ё). Row r, bytes 4r..4r+3, belongs to the first letter; the second letter c is the bit
// 128 >> (c % 8) of byte 4r + c / 8. A set bit admits the pair.
extern const uint8_t g_BigramTable[128];
// The letter index of the KOI8R letter at the byte 192 + p (small) and 224 + p (capital).
extern const uint8_t g_KOI8LetterIndex[32];
// What each byte adds to the counts of D0, D1, 80..9F and B0..CF, as four 16-bit fields.
extern const uint64_t g_DetectCountStep[256];

// True when g_BigramTable admits the pair of letter indexes nFirst, nSecond (0..31).
SKRIB_ALWAYS_INLINE bool AdmitsBigram(int nFirst, int nSecond)
{
    return (g_BigramTable[4 * nFirst + nSecond / 8] & (0x80 >> (nSecond % 8))) != 0;
}

// ё and Ё of KOI8-R (A3, B3; box pieces in the BK set), and a byte that may be a letter on
// either side of them (C0..FF).
inline bool IsKoi8YoByte(int b) { return b == 0xA3 || b == 0xB3; }
inline bool IsKoi8LetterByte(int b) { return b >= 0xC0; }
// What may stand on the other side of a ё that has a letter on one side: a letter, a byte
// 20..7E, an LF or a CR (the start and the end of the text count as a blank). A control byte
// does not: on real BK documents the box piece A3 beside a letter stands right after a blank
// run byte 01..08 of a Vortex file.
inline bool IsKoi8YoSide(int b) { return (b >= 0x20 && b <= 0x7E) || b == '\n' || b == '\r' || b >= 0xC0; }
// The bytes a, y, c in a row are a KOI8-R ё or Ё: y is A3 or B3, with a letter on one side.
inline bool IsKoi8Yo(int a, int y, int c)
{
    return IsKoi8YoByte(y) && ((IsKoi8LetterByte(a) && IsKoi8YoSide(c)) || (IsKoi8YoSide(a) && IsKoi8LetterByte(c)));
}

// The mark at the start of a file, given its first nCount bytes (up to 3): ENC_UTF16LE for
// FF FE, ENC_UTF8 for EF BB BF, ENC_AUTO for neither. Only the bytes given take part.
int DetectByteOrderMark(const uint8_t* pBytes, size_t nCount);

// The first byte b in [p, pEnd), or pEnd.
inline const uint8_t* FindByte(const uint8_t* p, const uint8_t* pEnd, uint8_t b)
{
    const void* pFound = std::memchr(p, b, static_cast<size_t>(pEnd - p));
    return pFound ? static_cast<const uint8_t*>(pFound) : pEnd;
}

class CEncodingDetector
{
public:
    static constexpr int MAX_PAIRS = 255;   // distinct pairs in one reading: enough is known

    // The next byte of the file. The first byte forms no pair.
    SKRIB_ALWAYS_INLINE void Feed(uint8_t g)
    {
        CountByte(g);
        m_Utf8.Feed(g);
        CountPairs(m_nPrevious, g);
        const uint64_t nOdd = m_nFed & 1;
        m_nOddZeroOr4 += nOdd & (g == 0 || g == 4);
        m_nEvenZero += (nOdd ^ 1) & (g == 0);
        m_nZeroRun = g == 0 ? m_nZeroRun + 1 : 0;
        ++m_nFed;
        MeetsKoi8Yo(g);                      // the ё sign, and g becomes the byte before
    }
    // The bytes from p on, until nSize are examined or the detector is saturated; returns how
    // many it examined. The same as Feed byte by byte, with the common cases in a hurry, in
    // locals: ASCII but 00 and 04, and two-byte UTF-8 sequences after a byte below C0 (with
    // which they form no pair). Anything else goes through Feed.
    size_t FeedBlock(const uint8_t* p, size_t nSize)
    {
        size_t i = 0;
        while (i < nSize && !m_bSaturated)
        {
            if (m_Utf8.IsBetweenSequences())
                i = FeedCommon(p, i, nSize);
            if (i < nSize && !m_bSaturated)
                Feed(p[i++]);
        }
        return i;
    }
    // Every count and state the same: two ways of feeding the same bytes must agree (tests).
    bool operator==(const CEncodingDetector& o) const
    {
        return m_fCount04 == o.m_fCount04 && m_fCountD0 == o.m_fCountD0 && m_fCountD1 == o.m_fCountD1
               && m_fCount80to9F == o.m_fCount80to9F && m_fCountB0toCF == o.m_fCountB0toCF
               && m_nPairs866 == o.m_nPairs866 && m_nBad866 == o.m_nBad866 && m_nPairsUpper == o.m_nPairsUpper
               && m_nBad1251 == o.m_nBad1251 && m_nBadKOI8 == o.m_nBadKOI8 && m_nPrevious == o.m_nPrevious
               && m_nBeforePrevious == o.m_nBeforePrevious && m_nFed == o.m_nFed
               && m_nOddZeroOr4 == o.m_nOddZeroOr4 && m_nEvenZero == o.m_nEvenZero
               && m_nZeroRun == o.m_nZeroRun && m_bKoi8Yo == o.m_bKoi8Yo && m_bSaturated == o.m_bSaturated
               && m_Utf8 == o.m_Utf8 && std::memcmp(m_aMet866, o.m_aMet866, sizeof m_aMet866) == 0
               && std::memcmp(m_aMetUpper, o.m_aMetUpper, sizeof m_aMetUpper) == 0;
    }
    // True once a reading has MAX_PAIRS distinct pairs: no further byte is examined.
    bool IsSaturated() const { return m_bSaturated; }
    // After the statistics have stopped, the bytes that follow, for ё and Ё of KOI8-R alone:
    // true once the byte before g and those on its sides are one (IsKoi8Yo).
    SKRIB_ALWAYS_INLINE bool MeetsKoi8Yo(uint8_t g)
    {
        m_bKoi8Yo |= IsKoi8Yo(m_nBeforePrevious, m_nPrevious, g);
        m_nBeforePrevious = m_nPrevious;
        m_nPrevious = g;
        return m_bKoi8Yo;
    }
    // MeetsKoi8Yo for each byte of [p, pEnd), as one call: the bytes A3 and B3 are looked for
    // with memchr, so that a text without them costs little.
    bool MeetsKoi8Yo(const uint8_t* p, const uint8_t* pEnd)
    {
        // The first two bytes end the triples that begin before the span.
        const uint8_t* const pBegin = p;
        for (; p < pEnd && p < pBegin + 2; ++p)
            if (MeetsKoi8Yo(*p))
                return true;
        if (p == pEnd)
            return false;
        // Every other triple lies in the span, its middle byte in [pBegin + 1, pEnd - 1).
        const uint8_t* const pMiddleEnd = pEnd - 1;
        const uint8_t* pFrom = pBegin + 1;
        const uint8_t* pA3 = pBegin;          // the next A3 and B3 from pFrom, once looked for
        const uint8_t* pB3 = pBegin;
        for (;;)
        {
            if (pA3 < pFrom)
                pA3 = FindByte(pFrom, pMiddleEnd, 0xA3);
            if (pB3 < pFrom)
                pB3 = FindByte(pFrom, pMiddleEnd, 0xB3);
            const uint8_t* const q = pA3 < pB3 ? pA3 : pB3;
            if (q == pMiddleEnd)
                break;
            if (IsKoi8Yo(q[-1], q[0], q[1]))
            {
                m_bKoi8Yo = true;
                return true;
            }
            pFrom = q + 1;
        }
        m_nBeforePrevious = pEnd[-2];
        m_nPrevious = pEnd[-1];
        return false;
    }
    // At the end of the text: its last byte is an A3 or B3 after a letter.
    bool EndsWithKoi8Yo() const { return IsKoi8YoByte(m_nPrevious) && IsKoi8LetterByte(m_nBeforePrevious); }
    // The verdict, ENC_BK_SET .. ENC_UTF16LE, for the nByteCount bytes read (the one that found
    // the detector saturated counts, though it was not examined). Inline, as the rest: a
    // detector whose address never leaves its function keeps its counters in registers.
    int Decide(uint64_t nByteCount) const
    {
        const double fH = static_cast<double>(nByteCount) / 100;
        const double fT = fH * 33.3;
        if (m_fCount04 >= fT && m_fCount80to9F + m_fCountB0toCF < fH * 10)
            return ENC_UTF16LE;
        if (IsUtf16ByHighBytes())
            return ENC_UTF16LE;
        const bool bUtf8Letters = m_fCountD0 + m_fCountD1 >= fT
                                  && std::fabs(m_fCountD1 - m_fCount80to9F) < fH
                                  && std::fabs(m_fCountD0 - m_fCountB0toCF) < fH;
        // Valid UTF-8 with at least one multi-byte sequence is UTF-8 whatever its letters, and
        // so is UTF-8 with a few bad bytes among many well-formed sequences.
        if (bUtf8Letters || m_Utf8.IsValidMultiByte() || IsUtf8DespiteBadBytes())
            return ENC_UTF8;
        const uint32_t nScore866 = Score(m_nPairs866, m_nBad866);
        const uint32_t nScore1251 = Score(m_nPairsUpper, m_nBad1251);
        const uint32_t nScoreKOI8 = Score(m_nPairsUpper, m_nBadKOI8);
        if (nScore866 >= nScore1251 && nScore866 >= nScoreKOI8)
            return ENC_OEM866;
        if (nScore1251 >= nScoreKOI8)
            return ENC_WIN1251;
        return m_bKoi8Yo ? ENC_KOI8_R : ENC_BK_SET;
    }

    // UTF-8 with bad bytes: at least UTF8_MIN_WELL_FORMED well-formed multi-byte sequences and
    // at most one ill-formed sequence per UTF8_WELL_FORMED_PER_BAD of them. Real files are cut,
    // joined and touched by single-byte editors. Russian text in a code page makes an
    // ill-formed sequence of nearly every letter: on real text no sample in 866, 1251 or KOI8
    // with 8 well-formed sequences had fewer than 2.5 ill-formed ones per well-formed one,
    // while 99% of 64-byte UTF-8 samples with a bad byte pass (with 8 or 16 per bad one,
    // 98.5% and 58%).
    static constexpr uint64_t UTF8_MIN_WELL_FORMED = 8;
    static constexpr uint64_t UTF8_WELL_FORMED_PER_BAD = 4;
    bool IsUtf8DespiteBadBytes() const
    {
        const uint64_t nWell = m_Utf8.GetWellFormed();
        return nWell >= UTF8_MIN_WELL_FORMED && m_Utf8.GetIllFormed() * UTF8_WELL_FORMED_PER_BAD <= nWell;
    }
    // Text with Latin words, digits and spaces in UTF-16LE has few bytes 04, but nearly all its
    // high bytes (odd offsets) are 00 or 04, and its low bytes (even offsets) are not mostly 00;
    // no single-byte or UTF-8 text has that. The NULs that end the bytes, from the first unit
    // made only of them, pad a short text to its disk block and take no part; a text whose last
    // unit is U+0000 keeps the others.
    bool IsUtf16ByHighBytes() const
    {
        const uint64_t nRunFrom = m_nFed - m_nZeroRun;
        const uint64_t nText = std::min(m_nFed, (nRunFrom + 1) & ~uint64_t{1});
        const uint64_t nPad = m_nFed - nText;   // from an even offset: nPad / 2 at odd offsets
        const uint64_t nOddHigh = m_nOddZeroOr4 - nPad / 2;
        const uint64_t nEvenZero = m_nEvenZero - (nPad - nPad / 2);
        return nText >= 2 && nOddHigh * 10 >= nText / 2 * 9 && nEvenZero * 2 < nText - nText / 2;
    }

private:
    // The common bytes from p[i] on, between UTF-8 sequences, as Feed would take them; returns
    // where it stopped. ASCII: no letter, no pair, no ё, no UTF-8 state; only the bytes 00 and
    // 04 count, by the parity of their offset (UTF-16LE's high bytes). A lead C2..DF and its
    // continuation after a byte below C0: the lead is no letter of 866 and pairs with nothing,
    // nor does the continuation (below C0); neither is 00 or 04.
    // Whole steps of them go to the vector kernels (simd/Kernels.h): ScanCommonBytes for ASCII
    // but 00 and 04 and two-byte sequences, ScanLowBytes for bytes below 80. Where both refuse
    // a step, the next 32 bytes go byte by byte, and the counts to four 16-bit fields of one
    // word (g_DetectCountStep), added up before a field can overflow.
    size_t FeedCommon(const uint8_t* p, size_t i, size_t nSize)
    {
        const size_t nStart = i;
        if (m_nPrevious >= 0xC0)             // a two-byte sequence would pair with it
            return i;
        // A ё whose next byte is p[i] is judged here; from then on every A3 and B3 taken is a
        // continuation after its lead, a letter: a ё before any side byte (bTrailYo).
        bool bYo = i < nSize && IsKoi8Yo(m_nBeforePrevious, m_nPrevious, p[i]);
        bool bTrailYo = false;
        uint64_t nSequences = 0;
        uint64_t nPacked = 0;
        int nUntilFlush = 8192;
        // The bytes 00 and 04 by their offset's parity (offset m_nFed + i - nStart), and the
        // run of 00 at the end of those taken.
        uint64_t nFours = 0, nOddZeroOr4 = 0, nEvenZero = 0;
        uint64_t nZeroRun = m_nZeroRun;
        size_t nVectorAt = i;                 // where the vector kernel tries next
        CCommonByteCounts counts;
        while (i < nSize)
        {
            if (i >= nVectorAt)
            {
                for (size_t nStep = 1; nStep != 0 && i < nSize;)
                {
                    nStep = ScanCommonBytes(p + i, nSize - i, counts, bTrailYo, bYo);
                    if (nStep != 0)
                        nZeroRun = 0;         // none of them is 00
                    i += nStep;
                    CLowByteCounts low;
                    const size_t nLow = ScanLowBytes(p + i, nSize - i, low);
                    if (nLow == 0)
                        continue;
                    if (bTrailYo)             // a ё before the first of them
                    {
                        bYo |= IsKoi8YoSide(p[i]);
                        bTrailYo = false;
                    }
                    const size_t nOdd = (m_nFed + i - nStart) & 1;   // the place of p[i]
                    nFours += low.m_aFour[0] + low.m_aFour[1];
                    nOddZeroOr4 += low.m_aZero[nOdd ^ 1] + low.m_aFour[nOdd ^ 1];
                    nEvenZero += low.m_aZero[nOdd];
                    nZeroRun = low.m_nZeroRun == nLow ? nZeroRun + nLow : low.m_nZeroRun;
                    i += nLow;
                    nStep += nLow;
                }
                nVectorAt = i + 32;           // the bytes of a refused step go byte by byte
                if (i >= nSize)
                    break;
            }
            const int g = p[i];
            if (g < 0x80)
            {
                if (g == 0 || g == 4)
                {
                    const uint64_t nOdd = (m_nFed + i - nStart) & 1;
                    nFours += g == 4;
                    nOddZeroOr4 += nOdd;
                    nEvenZero += (nOdd ^ 1) & (g == 0);
                }
                nZeroRun = g == 0 ? nZeroRun + 1 : 0;
                if (bTrailYo)
                {
                    bYo |= IsKoi8YoSide(g);
                    bTrailYo = false;
                }
                ++i;
                continue;
            }
            if (g < 0xC2 || g > 0xDF || i + 1 >= nSize || (p[i + 1] & 0xC0) != 0x80)
                break;
            const int t = p[i + 1];
            bYo |= bTrailYo;                  // ё of KOI8-R before this lead, after a lead
            bTrailYo = IsKoi8YoByte(t);
            nPacked += g_DetectCountStep[g] + g_DetectCountStep[t];
            ++nSequences;
            nZeroRun = 0;
            i += 2;
            if (--nUntilFlush == 0)
            {
                AddPacked(nPacked);
                nPacked = 0;
                nUntilFlush = 8192;
            }
        }
        AddPacked(nPacked);
        m_fCountD0 += static_cast<double>(counts.m_nD0);
        m_fCountD1 += static_cast<double>(counts.m_nD1);
        m_fCount80to9F += static_cast<double>(counts.m_n80to9F);
        m_fCountB0toCF += static_cast<double>(counts.m_nB0toCF);
        m_fCount04 += static_cast<double>(nFours);
        m_nOddZeroOr4 += nOddZeroOr4;
        m_nEvenZero += nEvenZero;
        m_nZeroRun = nZeroRun;
        if (i - nStart >= 2)
        {
            m_nBeforePrevious = p[i - 2];
            m_nPrevious = p[i - 1];
        }
        else if (i > nStart)
        {
            m_nBeforePrevious = m_nPrevious;
            m_nPrevious = p[i - 1];
        }
        m_nFed += i - nStart;
        m_bKoi8Yo |= bYo;
        m_Utf8.TakeTwoByteSequences(nSequences + counts.m_nSequences);
        return i;
    }
    void AddPacked(uint64_t n)
    {
        m_fCountD0 += static_cast<double>(n & 0xFFFF);
        m_fCountD1 += static_cast<double>(n >> 16 & 0xFFFF);
        m_fCount80to9F += static_cast<double>(n >> 32 & 0xFFFF);
        m_fCountB0toCF += static_cast<double>(n >> 48);
    }

    // Rejected pairs weigh only when they are more than a 32nd of the pairs, and then each one
    // outweighs any number of admitted pairs. 65280 + 0..255 - 256 * 0..255 stays in 255..65535.
    static uint32_t Score(int nPairs, int nBad)
    {
        const int nPenalty = nBad > nPairs / 32 ? nBad : 0;
        return static_cast<uint32_t>(65280 + nPairs - 256 * nPenalty);
    }
    SKRIB_ALWAYS_INLINE void CountByte(int g)
    {
        if (g == 4)
            ++m_fCount04;
        else if (g == 0xD0)
            ++m_fCountD0;
        else if (g == 0xD1)
            ++m_fCountD1;
        else if (g >= 0x80 && g <= 0x9F)
            ++m_fCount80to9F;
        else if (g >= 0xB0 && g <= 0xCF)
            ++m_fCountB0toCF;
    }
    // Code page 866 letters: А..Я 80..9F, а..п A0..AF, р..я E0..EF.
    static bool Is866Letter(int x) { return (x >= 0x80 && x <= 0xAF) || (x >= 0xE0 && x <= 0xEF); }
    static int Index866(int x) { return x < 0xE0 ? x & 31 : (x - 48) & 31; }
    // The pair (p, g) under the three single-byte readings. A pair counts once: its bit in the
    // row of its first letter (bit = second letter) is set when it is first met. The rows are
    // indexed directly, never through a pointer, so that the compiler keeps the counters in
    // registers.
    SKRIB_ALWAYS_INLINE void CountPairs(int p, int g)
    {
        if (Is866Letter(p) && Is866Letter(g))
        {
            const int nFirst = Index866(p), nSecond = Index866(g);
            const uint32_t nBit = 1u << nSecond;
            if (!(m_aMet866[nFirst] & nBit))
            {
                m_aMet866[nFirst] |= nBit;
                m_bSaturated |= ++m_nPairs866 >= MAX_PAIRS;
                if (!AdmitsBigram(nFirst, nSecond))
                    ++m_nBad866;
            }
        }
        if ((p & g) >= 0xC0)   // both in C0..FF: in 1251 А..Я C0..DF, а..я E0..FF
        {
            const int nFirst = p & 31, nSecond = g & 31;
            const uint32_t nBit = 1u << nSecond;
            if (m_aMetUpper[nFirst] & nBit)
                return;
            m_aMetUpper[nFirst] |= nBit;
            if (!AdmitsBigram(nFirst, nSecond))
                ++m_nBad1251;
            m_bSaturated |= ++m_nPairsUpper >= MAX_PAIRS;
            if (!AdmitsBigram(g_KOI8LetterIndex[nFirst], g_KOI8LetterIndex[nSecond]))
                ++m_nBadKOI8;
        }
    }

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
    int m_nPrevious = ' ';       // the byte before; the start of the text stands as a blank
    int m_nBeforePrevious = ' ';
    uint64_t m_nFed = 0;         // bytes examined; the next one stands at this offset
    uint64_t m_nOddZeroOr4 = 0;  // ... at odd offsets that are 00 or 04
    uint64_t m_nEvenZero = 0;    // ... at even offsets that are 00
    uint64_t m_nZeroRun = 0;     // ... that are 00 at the end of those examined
    bool m_bKoi8Yo = false;      // a ё of KOI8-R: IsKoi8Yo
    bool m_bSaturated = false;   // a pair count reached MAX_PAIRS
    CUtf8Check m_Utf8;
    uint32_t m_aMet866[32] = {};     // pairs met: row = first letter, bit = second letter
    uint32_t m_aMetUpper[32] = {};
};

// The scan: feeds the bytes of nextByte() (0..255, or a negative value at the end) to a
// detector until the end or until it is saturated, and returns it for the verdict. The byte
// that finds it saturated has been read (the caller counts it) but is not examined: it is
// left in nHeld (-1 at the end). The source is taken by value, so that the compiler knows
// nothing else changes it behind the loop.
template <class TNextByte>
SKRIB_ALWAYS_INLINE CEncodingDetector ScanBytes(TNextByte nextByte, int& nHeld)
{
    CEncodingDetector detector;
    int b;
    while ((b = nextByte()) >= 0 && !detector.IsSaturated())
        detector.Feed(static_cast<uint8_t>(b));
    nHeld = b;
    return detector;
}

// The verdict of a scan that read nCount bytes. Where the statistics stopped early and chose
// KOI8R, the rest of the file (from nHeld, the byte read last, and then the spans that
// nextSpan(p, pEnd) gives until it returns false) is read for ё and Ё of KOI8-R: a text holds
// them wherever it does, not only in its first pairs of letters.
template <class TNextSpan>
int DecideScan(CEncodingDetector& detector, uint64_t nCount, int nHeld, TNextSpan nextSpan)
{
    const int nResult = detector.Decide(nCount);
    if (nResult != ENC_BK_SET)
        return nResult;
    if (nHeld >= 0)
    {
        if (detector.MeetsKoi8Yo(static_cast<uint8_t>(nHeld)))
            return ENC_KOI8_R;
        const uint8_t* p = nullptr;
        const uint8_t* pEnd = nullptr;
        while (nextSpan(p, pEnd))
            if (detector.MeetsKoi8Yo(p, pEnd))
                return ENC_KOI8_R;
    }
    return detector.EndsWithKoi8Yo() ? ENC_KOI8_R : nResult;
}

// The whole detection over bytes in memory: the mark, else the scan from the first byte.
// pCount, if given, receives the number of bytes the scan read (0 when a mark decided).
int DetectEncodingOfBytes(const uint8_t* pBytes, size_t nSize, uint64_t* pCount = nullptr);
