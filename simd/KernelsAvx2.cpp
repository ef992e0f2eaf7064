// simd/KernelsAvx2.cpp: the AVX2 kernels, 32 bytes a step: the block path's and the detector's.
#include "simd/KernelsX86.h"

#ifdef SKRIB_X86_KERNELS
#include <immintrin.h>

#include <cstring>

namespace {
// Shuffles that pack 8 bytes or 8 byte pairs, one for each 8-bit mask.
struct CPackShuffles
{
    // From 8 pairs interleaved (first0 second0 first1 ...): every first byte, and the second
    // one where the mask's bit is set.
    alignas(16) uint8_t m_aPairs[256][16];
    // From 8 bytes: those whose bit is set, in order.
    alignas(16) uint8_t m_aSelect[256][16];
    CPackShuffles()
    {
        for (int m = 0; m < 256; ++m)
        {
            int nPairs = 0, nSelect = 0;
            for (int i = 0; i < 8; ++i)
            {
                m_aPairs[m][nPairs++] = static_cast<uint8_t>(2 * i);
                if (m >> i & 1)
                {
                    m_aPairs[m][nPairs++] = static_cast<uint8_t>(2 * i + 1);
                    m_aSelect[m][nSelect++] = static_cast<uint8_t>(i);
                }
            }
            for (; nPairs < 16; ++nPairs)
                m_aPairs[m][nPairs] = 0x80;   // a shuffle index with bit 7 gives 0
            for (; nSelect < 16; ++nSelect)
                m_aSelect[m][nSelect] = 0x80;
        }
    }
};
const CPackShuffles g_Pack;

// 128 bytes of a table, as eight 16-byte rows in both lanes.
struct CTable128
{
    __m256i m_aRow[8];
    SKRIB_AVX2 explicit CTable128(const uint8_t* pTable)
    {
        for (int j = 0; j < 8; ++j)
            m_aRow[j] = _mm256_broadcastsi128_si256(
                _mm_load_si128(reinterpret_cast<const __m128i*>(pTable + 16 * j)));
    }
};

// The table entries of 32 indexes 0..127 at once: row j answers the indexes 16j..16j+15. An
// index outside a row's range is pushed to 0x80 and up by the saturating add, where the
// shuffle gives 0, so OR-ing the eight answers leaves the right one.
SKRIB_AVX2 inline void Lookup2(const CTable128& a, const CTable128& b, __m256i vIndex, __m256i& vA, __m256i& vB)
{
    const __m256i v70 = _mm256_set1_epi8(0x70), v16 = _mm256_set1_epi8(16);
    vA = _mm256_setzero_si256();
    vB = _mm256_setzero_si256();
    for (int j = 0; j < 8; ++j)
    {
        const __m256i vRowIndex = _mm256_adds_epu8(vIndex, v70);
        vA = _mm256_or_si256(vA, _mm256_shuffle_epi8(a.m_aRow[j], vRowIndex));
        vB = _mm256_or_si256(vB, _mm256_shuffle_epi8(b.m_aRow[j], vRowIndex));
        vIndex = _mm256_sub_epi8(vIndex, v16);
    }
}

SKRIB_AVX2 inline __m256i Lookup1(const CTable128& a, __m256i vIndex)
{
    const __m256i v70 = _mm256_set1_epi8(0x70), v16 = _mm256_set1_epi8(16);
    __m256i vA = _mm256_setzero_si256();
    for (int j = 0; j < 8; ++j)
    {
        vA = _mm256_or_si256(vA, _mm256_shuffle_epi8(a.m_aRow[j], _mm256_adds_epu8(vIndex, v70)));
        vIndex = _mm256_sub_epi8(vIndex, v16);
    }
    return vA;
}

SKRIB_AVX2 inline uint32_t Mask(__m256i v) { return static_cast<uint32_t>(_mm256_movemask_epi8(v)); }

// Printable ASCII, 20..7E: as signed bytes above 1F (80..FF are negative) and not 7F.
SKRIB_AVX2 inline uint32_t PrintableMask(__m256i v)
{
    return Mask(_mm256_andnot_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x7F)),
                                    _mm256_cmpgt_epi8(v, _mm256_set1_epi8(0x1F))));
}

// The bytes a step takes: those before its first byte that the kernel cannot write (all 32
// when there is none), as a mask of low bits.
inline uint32_t PrefixBefore(uint32_t nBad) { return nBad == 0 ? 0xFFFFFFFFu : (1u << __builtin_ctz(nBad)) - 1; }

// Line ends a kernel writes as it reads them: with a CR LF writer a CR whose LF follows and an
// LF after its CR (a CR ends nothing and the LF is written as CR LF); with an LF writer every LF
// (a CR alone would be dropped: it stops the kernel).
inline uint32_t LineEndsAsRead(bool bCrLf, uint32_t nCr, uint32_t nLf)
{
    if (!bCrLf)
        return nLf;
    return (nCr & nLf >> 1) | (nLf & nCr << 1);
}

// The column after a step: the characters after its last LF, or nColumn plus its characters
// when it has none. nChars marks the bytes taken that are characters (not a CR, a lead).
inline int64_t ColumnAfter(int64_t nColumn, uint32_t nChars, uint32_t nLf)
{
    if (nLf == 0)
        return nColumn + __builtin_popcount(nChars);
    const int nLast = 31 - __builtin_clz(nLf);
    const uint32_t nAfter = nLast == 31 ? 0 : ~0u << (nLast + 1);
    return __builtin_popcount(nChars & nAfter);
}

SKRIB_AVX2 size_t RunByteKernelAvx2Impl(const CByteKernelTables& t, const uint8_t* p, size_t nSize,
                                    uint8_t*& pOutRef, const uint8_t* pOutEnd, int64_t& nColumnRef)
{
    if (t.m_nOutput == CByteKernelTables::OUT_NONE || nSize < 32)
        return 0;
    const CTable128 first(t.m_aFirst), second(t.m_aSecond);
    const __m256i v7F = _mm256_set1_epi8(0x7F), vZero = _mm256_setzero_si256();
    const __m256i vCr = _mm256_set1_epi8(13), vLf = _mm256_set1_epi8(10);
    uint8_t* pOut = pOutRef;
    int64_t nColumn = nColumnRef;
    size_t i = 0;
    while (nSize - i >= 32 && pOutEnd - pOut >= STEP_ROOM)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const uint32_t nCr = Mask(_mm256_cmpeq_epi8(v, vCr));
        const uint32_t nLf = Mask(_mm256_cmpeq_epi8(v, vLf));
        const uint32_t nHigh = Mask(v);
        uint32_t nOk = PrintableMask(v) | LineEndsAsRead(t.m_bCrLf, nCr, nLf);
        __m256i vFirst = vZero, vSecond = vZero;
        if (nHigh != 0)
        {
            Lookup2(first, second, _mm256_and_si256(v, v7F), vFirst, vSecond);
            if (t.m_nOutput != CByteKernelTables::OUT_UTF16)   // a first byte 0: stop there
                nOk |= nHigh & ~Mask(_mm256_cmpeq_epi8(vFirst, vZero));
            else
                nOk |= nHigh;
        }
        const uint32_t nTaken = PrefixBefore(~nOk);
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcount(nTaken);
        const __m256i vLow = _mm256_blendv_epi8(v, vFirst, v);   // high bytes take the table's
        if (t.m_nOutput == CByteKernelTables::OUT_BYTE)
        {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), vLow);
            pOut += nTake;
        }
        else if (t.m_nOutput == CByteKernelTables::OUT_UTF16)
        {
            const __m256i vHigh = _mm256_and_si256(vSecond, _mm256_cmpgt_epi8(vZero, v));
            const __m256i vUnits0 = _mm256_unpacklo_epi8(vLow, vHigh);   // per lane: bytes 0..7
            const __m256i vUnits1 = _mm256_unpackhi_epi8(vLow, vHigh);   // ... and 8..15
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), _mm256_permute2x128_si256(vUnits0, vUnits1, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + 32),
                                _mm256_permute2x128_si256(vUnits0, vUnits1, 0x31));
            pOut += 2 * nTake;
        }
        else
        {
            const __m128i aLow[2] = {_mm256_castsi256_si128(vLow), _mm256_extracti128_si256(vLow, 1)};
            const __m128i aSecond[2] = {_mm256_castsi256_si128(vSecond), _mm256_extracti128_si256(vSecond, 1)};
            const uint32_t nTwo = nHigh & nTaken;
            for (int g = 0; g < 4 && 8 * g < nTake; ++g)
            {
                const __m128i vPairs = g % 2 == 0 ? _mm_unpacklo_epi8(aLow[g / 2], aSecond[g / 2])
                                                  : _mm_unpackhi_epi8(aLow[g / 2], aSecond[g / 2]);
                const unsigned m = nTwo >> (8 * g) & 0xFF;
                const __m128i vShuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(g_Pack.m_aPairs[m]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut), _mm_shuffle_epi8(vPairs, vShuffle));
                pOut += (nTake - 8 * g < 8 ? nTake - 8 * g : 8) + __builtin_popcount(m);
            }
        }
        nColumn = ColumnAfter(nColumn, nTaken & ~nCr, nLf & nTaken);
        i += static_cast<size_t>(nTake);
        if (nTake < 32 && !(nTake == 31 && t.m_bCrLf && nCr >> 31))
            break;                               // the next byte is not the kernel's
    }
    pOutRef = pOut;
    nColumnRef = nColumn;
    return i;
}

SKRIB_AVX2 size_t RunUtf8KernelAvx2Impl(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize,
                                    uint8_t*& pOutRef, const uint8_t* pOutEnd, int64_t& nColumnRef)
{
    if (!t.m_bOn || nSize < 32)
        return 0;
    const CTable128 cyrillic(t.m_aCyrillic);
    const __m256i vCr = _mm256_set1_epi8(13), vLf = _mm256_set1_epi8(10);
    const __m256i vD0 = _mm256_set1_epi8(static_cast<char>(0xD0)), vD1 = _mm256_set1_epi8(static_cast<char>(0xD1));
    const __m256i vC0 = _mm256_set1_epi8(static_cast<char>(0xC0));
    const __m256i vOne = _mm256_set1_epi8(1), v3F = _mm256_set1_epi8(0x3F);
    uint8_t* pOut = pOutRef;
    int64_t nColumn = nColumnRef;
    size_t i = 0;
    while (nSize - i >= 32 && pOutEnd - pOut >= STEP_ROOM)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const uint32_t nCr = Mask(_mm256_cmpeq_epi8(v, vCr));
        const uint32_t nLf = Mask(_mm256_cmpeq_epi8(v, vLf));
        const uint32_t nLead = Mask(_mm256_or_si256(_mm256_cmpeq_epi8(v, vD0), _mm256_cmpeq_epi8(v, vD1)));
        const __m256i vIsCont = _mm256_cmpgt_epi8(vC0, v);    // 80..BF, as signed bytes below C0
        const uint32_t nCont = Mask(vIsCont);
        // A lead with its continuation after it, a continuation with its lead before it; a
        // letter whose table byte is 0 (the writer lacks it) is neither, and stops the step.
        uint32_t nPairs = (nLead & nCont >> 1) | (nCont & nLead << 1);
        __m256i vOut = v;
        if (nPairs != 0)
        {
            // The byte before each one: the lead of a continuation, whose low bit picks the half.
            const __m256i vBefore = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
            const __m256i vIndex = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(vBefore, vOne), 6),
                                                   _mm256_and_si256(v, v3F));
            const __m256i vLetters = Lookup1(cyrillic, vIndex);
            const uint32_t nLacked = nPairs & nCont & Mask(_mm256_cmpeq_epi8(vLetters, _mm256_setzero_si256()));
            nPairs &= ~(nLacked | nLacked >> 1);
            vOut = _mm256_blendv_epi8(v, vLetters, vIsCont);
        }
        const uint32_t nTaken = PrefixBefore(~(PrintableMask(v) | LineEndsAsRead(t.m_bCrLf, nCr, nLf) | nPairs));
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcount(nTaken);
        const uint32_t nKeep = nTaken & ~nLead;
        if (nKeep == 0xFFFFFFFFu)
        {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), vOut);
            pOut += 32;
        }
        else
        {
            const __m128i aHalf[2] = {_mm256_castsi256_si128(vOut), _mm256_extracti128_si256(vOut, 1)};
            for (int g = 0; g < 4 && 8 * g < nTake; ++g)
            {
                const __m128i vGroup = g % 2 == 0 ? aHalf[g / 2] : _mm_srli_si128(aHalf[g / 2], 8);
                const unsigned m = nKeep >> (8 * g) & 0xFF;
                const __m128i vShuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(g_Pack.m_aSelect[m]));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(pOut), _mm_shuffle_epi8(vGroup, vShuffle));
                pOut += __builtin_popcount(m);
            }
        }
        nColumn = ColumnAfter(nColumn, nKeep & ~nCr, nLf & nTaken);
        i += static_cast<size_t>(nTake);
        // A lead or a CR in the last place only waits for the next step.
        if (nTake < 32 && !(nTake == 31 && ((nLead | (t.m_bCrLf ? nCr : 0)) >> 31)))
            break;                               // the next byte is not the kernel's
    }
    pOutRef = pOut;
    nColumnRef = nColumn;
    return i;
}

SKRIB_AVX2 inline __m256i Byte(int b) { return _mm256_set1_epi8(static_cast<char>(b)); }
// Bytes from nLow to nHigh, both 80..FF: compared as signed bytes, where they are negative.
SKRIB_AVX2 inline uint32_t HighRange(__m256i v, int nLow, int nHigh)
{
    if (nLow == 0x80)                         // every byte above 7F is at least 80
        return Mask(_mm256_cmpgt_epi8(Byte(nHigh + 1), v));
    return Mask(_mm256_and_si256(_mm256_cmpgt_epi8(v, Byte(nLow - 1)), _mm256_cmpgt_epi8(Byte(nHigh + 1), v)));
}

// ---- UTF-16LE into UTF-8 and UTF-8 into UTF-16LE, U+0020..U+07FF and the line ends: the
// AVX-512 kernels' rules, the output packed 8 bytes at a time by a shuffle. ----

// Stores the bytes of the 32 in v whose nKeep bit is set, packed, 8 at a time; returns the end.
SKRIB_AVX2 inline uint8_t* PackBytes(__m256i v, uint32_t nKeep, uint8_t* pOut)
{
    if (nKeep == 0xFFFFFFFFu)
    {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), v);
        return pOut + 32;
    }
    const __m128i aHalf[2] = {_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)};
    for (int g = 0; g < 4; ++g)
    {
        const unsigned m = nKeep >> (8 * g) & 0xFF;
        const __m128i vGroup = g % 2 == 0 ? aHalf[g / 2] : _mm_srli_si128(aHalf[g / 2], 8);
        const __m128i vShuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(g_Pack.m_aSelect[m]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pOut), _mm_shuffle_epi8(vGroup, vShuffle));
        pOut += __builtin_popcount(m);
    }
    return pOut;
}

// The unsigned 16-bit lanes below nHigh, as a mask of 2 bits a lane.
SKRIB_AVX2 inline uint32_t UnitsBelow(__m256i v, int nHigh)
{
    return Mask(_mm256_cmpeq_epi16(_mm256_subs_epu16(v, _mm256_set1_epi16(static_cast<short>(nHigh - 1))),
                                   _mm256_setzero_si256()));
}

// UTF-16LE into UTF-8: 16 code units a step. A unit below 80 is its own byte, one up to 7FF
// the two bytes C0|u>>6, 80|u&3F, held as one 16-bit lane whose high byte is kept only then.
// The masks have two bits a unit; the bits of the low bytes (0x55555555) count the units.
SKRIB_AVX2 size_t RunUtf16To8Avx2(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
                                  uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    const __m256i vCr = _mm256_set1_epi16(13), vLf = _mm256_set1_epi16(10);
    const __m256i vLead = _mm256_set1_epi16(static_cast<short>(0x80C0)), v3F = _mm256_set1_epi16(0x3F);
    const __m256i vCrLf = _mm256_set1_epi16(0x0A0D);
    constexpr uint32_t LOW = 0x55555555u, HIGH = 0xAAAAAAAAu;
    size_t i = 0;
    while (nSize - i >= 32 && pOutEnd - pOut >= STEP_ROOM)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const uint32_t nCr = Mask(_mm256_cmpeq_epi16(v, vCr));
        const uint32_t nLf = Mask(_mm256_cmpeq_epi16(v, vLf));
        const uint32_t nBelow800 = UnitsBelow(v, 0x800);
        const uint32_t nBelow80 = UnitsBelow(v, 0x80);
        const uint32_t nPlain = nBelow800 & ~UnitsBelow(v, 0x20);
        const uint32_t nCrTaken = t.m_bKeepLoneCr ? nCr & nLf >> 2 : nCr;
        const uint32_t nTaken = PrefixBefore(~(nPlain | nCrTaken | nLf));
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcount(nTaken) / 2;   // units
        const uint32_t nTwo = nPlain & ~nBelow80;
        // C0|u>>6 in the low byte, 80|u&3F in the high one.
        const __m256i vPair = _mm256_or_si256(vLead, _mm256_or_si256(_mm256_srli_epi16(v, 6),
                                                                     _mm256_slli_epi16(_mm256_and_si256(v, v3F), 8)));
        const __m256i vIs80Up = _mm256_xor_si256(_mm256_cmpeq_epi16(_mm256_subs_epu16(v, _mm256_set1_epi16(0x7F)),
                                                                    _mm256_setzero_si256()),
                                                 _mm256_set1_epi16(-1));   // lanes 80 and up
        __m256i vOut = _mm256_blendv_epi8(v, vPair, vIs80Up);
        uint32_t nSecond = nTwo;
        if (t.m_bCrLf && (nLf & nTaken) != 0)
        {
            vOut = _mm256_blendv_epi8(vOut, vCrLf, _mm256_cmpeq_epi16(v, vLf));
            nSecond |= nLf;
        }
        const uint32_t nKeep = ((nTaken & ~nCr) & LOW) | ((nSecond & nTaken) & HIGH);
        pOut = PackBytes(vOut, nKeep, pOut);
        nColumn = ColumnAfter(nColumn, nTaken & ~nCr & LOW, nLf & nTaken & LOW);
        i += 2 * static_cast<size_t>(nTake);
        if (nTake < 16)
            break;                               // the next unit is not the kernel's
    }
    return i;
}

// UTF-8 into UTF-16LE: 32 bytes a step. ASCII is widened; a two-byte character (lead C2..DF)
// gives its unit at its second byte, (lead&1F)<<6 | second&3F, and nothing at its lead. With a
// CR LF writer a CR LF pair is kept as it is and an LF alone is written as CR LF (a CR alone
// stops the step); with an LF writer an LF is kept. The low and the high bytes of the units
// are packed 8 input bytes at a time and interleaved; a group with an LF alone is written
// unit by unit.
SKRIB_AVX2 size_t RunUtf8To16Avx2(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
                                  uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    const __m256i vCr = _mm256_set1_epi8(13), vLf = _mm256_set1_epi8(10);
    const __m256i v03 = _mm256_set1_epi8(3), v07 = _mm256_set1_epi8(7), v3F = _mm256_set1_epi8(0x3F);
    size_t i = 0;
    while (nSize - i >= 32 && pOutEnd - pOut >= STEP_ROOM)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const uint32_t nCr = Mask(_mm256_cmpeq_epi8(v, vCr));
        const uint32_t nLf = Mask(_mm256_cmpeq_epi8(v, vLf));
        const uint32_t nLead = HighRange(v, 0xC2, 0xDF);
        const __m256i vIsCont = _mm256_cmpgt_epi8(Byte(0xC0), v);   // 80..BF, as signed bytes below C0
        const uint32_t nCont = Mask(vIsCont);
        const uint32_t nPairs = (nLead & nCont >> 1) | (nCont & nLead << 1);
        const uint32_t nLineEnds = t.m_bCrLf ? (nCr & nLf >> 1) | nLf : nLf;
        const uint32_t nTaken = PrefixBefore(~(PrintableMask(v) | nLineEnds | nPairs));
        if (nTaken == 0)
            break;
        const int nTake = __builtin_popcount(nTaken);
        __m256i vLow = v, vHigh = _mm256_setzero_si256();
        if (nPairs != 0)
        {
            // The byte before each one: the lead of a continuation.
            const __m256i vBefore = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
            const __m256i vTwoLow = _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(vBefore, v03), 6),
                                                    _mm256_and_si256(v, v3F));
            const __m256i vTwoHigh = _mm256_and_si256(_mm256_srli_epi16(vBefore, 2), v07);
            vLow = _mm256_blendv_epi8(v, vTwoLow, vIsCont);
            vHigh = _mm256_and_si256(vTwoHigh, vIsCont);
        }
        const uint32_t nKeep = nTaken & ~nLead;
        const uint32_t nLone = t.m_bCrLf ? nLf & ~(nCr << 1) & nTaken : 0;
        const __m128i aLow[2] = {_mm256_castsi256_si128(vLow), _mm256_extracti128_si256(vLow, 1)};
        const __m128i aHigh[2] = {_mm256_castsi256_si128(vHigh), _mm256_extracti128_si256(vHigh, 1)};
        for (int g = 0; g < 4 && 8 * g < nTake; ++g)
        {
            const unsigned m = nKeep >> (8 * g) & 0xFF;
            const __m128i vLowGroup = g % 2 == 0 ? aLow[g / 2] : _mm_srli_si128(aLow[g / 2], 8);
            if ((nLone >> (8 * g) & 0xFF) == 0)
            {
                const __m128i vHighGroup = g % 2 == 0 ? aHigh[g / 2] : _mm_srli_si128(aHigh[g / 2], 8);
                const __m128i vShuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(g_Pack.m_aSelect[m]));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut),
                                 _mm_unpacklo_epi8(_mm_shuffle_epi8(vLowGroup, vShuffle), _mm_shuffle_epi8(vHighGroup, vShuffle)));
                pOut += 2 * __builtin_popcount(m);
                continue;
            }
            alignas(16) uint8_t aLowBytes[16], aHighBytes[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(aLowBytes), vLowGroup);
            _mm_store_si128(reinterpret_cast<__m128i*>(aHighBytes), g % 2 == 0 ? aHigh[g / 2] : _mm_srli_si128(aHigh[g / 2], 8));
            for (int k = 0; k < 8; ++k)
            {
                if (!(m >> k & 1))
                    continue;
                if (nLone >> (8 * g + k) & 1)
                {
                    *pOut++ = 13;
                    *pOut++ = 0;
                }
                *pOut++ = aLowBytes[k];
                *pOut++ = aHighBytes[k];
            }
        }
        nColumn = ColumnAfter(nColumn, nKeep & ~nCr, nLf & nTaken);
        i += static_cast<size_t>(nTake);
        // A lead or a CR in the last place only waits for the next step.
        if (nTake < 32 && !(nTake == 31 && ((nLead >> 31) != 0 || (t.m_bCrLf && (nCr >> 31) != 0))))
            break;                               // the next byte is not the kernel's
    }
    return i;
}

SKRIB_AVX2 size_t RunUnicodeKernelAvx2Impl(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
                                           uint8_t*& pOutRef, const uint8_t* pOutEnd, int64_t& nColumnRef)
{
    uint8_t* pOut = pOutRef;
    int64_t nColumn = nColumnRef;
    size_t nTaken = 0;
    if (t.m_nMode == CUnicodeKernelTables::UTF16_TO_UTF8)
        nTaken = RunUtf16To8Avx2(t, p, nSize, pOut, pOutEnd, nColumn);
    else if (t.m_nMode == CUnicodeKernelTables::UTF8_TO_UTF16)
        nTaken = RunUtf8To16Avx2(t, p, nSize, pOut, pOutEnd, nColumn);
    pOutRef = pOut;
    nColumnRef = nColumn;
    return nTaken;
}

// ---- Into Edasp and Vortex: a 256-byte table for 32 bytes, 16 rows of 16 entries ----

// The entries of a 256-byte table for 32 bytes: row j answers the bytes 16j..16j+15.
SKRIB_AVX2 inline __m256i Lookup256(const __m256i (&aRow)[16], __m256i vIndex)
{
    const __m256i v70 = _mm256_set1_epi8(0x70), v16 = _mm256_set1_epi8(16);
    __m256i vA = _mm256_setzero_si256();
    for (int j = 0; j < 16; ++j)
    {
        vA = _mm256_or_si256(vA, _mm256_shuffle_epi8(aRow[j], _mm256_adds_epu8(vIndex, v70)));
        vIndex = _mm256_sub_epi8(vIndex, v16);
    }
    return vA;
}

// One table serves both answers where no character's byte is 0: the output byte of a
// character, 0 for any other byte. Else a second table tells the characters.
SKRIB_AVX2 size_t RunBKKernelAvx2Impl(const CBKKernelTables& t, const uint8_t* p, size_t nSize, uint8_t*& pOutRef)
{
    if (!t.m_bOn || nSize < 32)
        return 0;
    __m256i aOut[16], aPlain[16];
    bool bZeroCharacter = false;
    for (int j = 0; j < 16; ++j)
    {
        const __m128i vOut = _mm_load_si128(reinterpret_cast<const __m128i*>(t.m_aOut + 16 * j));
        const __m128i vPlain = _mm_load_si128(reinterpret_cast<const __m128i*>(t.m_aPlain + 16 * j));
        bZeroCharacter |= _mm_movemask_epi8(_mm_and_si128(vPlain, _mm_cmpeq_epi8(vOut, _mm_setzero_si128()))) != 0;
        aOut[j] = _mm256_broadcastsi128_si256(_mm_and_si128(vOut, vPlain));
        aPlain[j] = _mm256_broadcastsi128_si256(vPlain);
    }
    const __m256i vSpace = _mm256_set1_epi8(' ');
    const __m256i vBlank = _mm256_set1_epi8(static_cast<char>(t.m_nSingleBlank));
    uint8_t* pOut = pOutRef;
    size_t i = 0;
    while (nSize - i >= 32)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i vOut = Lookup256(aOut, v);
        const uint32_t nPlain = bZeroCharacter
            ? Mask(Lookup256(aPlain, v))
            : ~Mask(_mm256_cmpeq_epi8(vOut, _mm256_setzero_si256()));
        const uint32_t nSpace = Mask(_mm256_cmpeq_epi8(v, vSpace));
        // A space with a character after it: in the step, or the byte after the step where the
        // span holds it. The one before it is a character too, or it would have stopped the
        // step (a step begins after a character).
        const uint32_t nPlainAfter = nSize - i > 32 && t.m_aPlain[p[i + 32]] != 0 ? 1u << 31 : 0;
        const uint32_t nSingle = nSpace & (nPlain >> 1 | nPlainAfter);
        const uint32_t nTaken = PrefixBefore(~(nPlain | nSingle));
        if (nTaken == 0)
            break;
        const __m256i vSingle = _mm256_cmpeq_epi8(v, vSpace);   // every space taken is single
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), _mm256_blendv_epi8(vOut, vBlank, vSingle));
        const int nTake = __builtin_popcount(nTaken);
        pOut += nTake;
        i += static_cast<size_t>(nTake);
        if (nTake < 32)
            break;
    }
    pOutRef = pOut;
    return i;
}

// ---- The detector's kernel ----


// The bytes that may stand beside a KOI8-R ё in the kernel's bytes, but for the leads: 20..7E,
// LF and CR.
SKRIB_AVX2 inline uint32_t YoSideMask(__m256i v)
{
    return PrintableMask(v) | Mask(_mm256_or_si256(_mm256_cmpeq_epi8(v, Byte('\n')), _mm256_cmpeq_epi8(v, Byte('\r'))));
}

SKRIB_AVX2 size_t ScanCommonBytesAvx2Impl(const uint8_t* p, size_t nSize, CCommonByteCounts& counts,
                                          bool& bTrailYo, bool& bYo)
{
    uint32_t nCarry = bTrailYo ? 1 : 0;
    uint32_t nYo = bYo ? 1 : 0;               // once a ё is found, ASCII needs no look
    size_t i = 0;
    for (; nSize - i >= 32; )
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        uint32_t nLead = HighRange(v, 0xC2, 0xDF);
        const uint32_t nTaken = nLead >> 31 ? 0x7FFFFFFFu : 0xFFFFFFFFu;   // a lead waits
        nLead &= nTaken;
        const uint32_t nHigh = Mask(v) & nTaken;
        const uint32_t nCont = HighRange(v, 0x80, 0xBF) & nTaken;
        const uint32_t nRare = Mask(_mm256_or_si256(_mm256_cmpeq_epi8(v, Byte(0)), _mm256_cmpeq_epi8(v, Byte(4))));
        if ((nRare & nTaken) != 0 || nHigh != (nLead | nCont) || (nLead << 1) != nCont)
            break;
        counts.m_nD0 += static_cast<uint64_t>(__builtin_popcount(Mask(_mm256_cmpeq_epi8(v, Byte(0xD0))) & nTaken));
        counts.m_nD1 += static_cast<uint64_t>(__builtin_popcount(Mask(_mm256_cmpeq_epi8(v, Byte(0xD1))) & nTaken));
        counts.m_n80to9F += static_cast<uint64_t>(__builtin_popcount(HighRange(v, 0x80, 0x9F) & nTaken));
        counts.m_nB0toCF += static_cast<uint64_t>(__builtin_popcount(HighRange(v, 0xB0, 0xCF) & nTaken));
        counts.m_nSequences += static_cast<uint64_t>(__builtin_popcount(nLead));
        const uint32_t nYoTrail = Mask(_mm256_or_si256(_mm256_cmpeq_epi8(v, Byte(0xA3)), _mm256_cmpeq_epi8(v, Byte(0xB3)))) & nCont;
        // The bytes after a ё: a lead is a letter; an ASCII byte is looked at only while no ё
        // has been found.
        const uint32_t nAfterYo = ((nYoTrail << 1) | nCarry) & nTaken;
        nYo |= nAfterYo & nLead;
        if (nYo == 0 && (nAfterYo & ~nLead) != 0)
            nYo |= nAfterYo & YoSideMask(v);
        const int nTake = nTaken >> 31 ? 32 : 31;
        nCarry = nYoTrail >> (nTake - 1) & 1;
        i += static_cast<size_t>(nTake);
    }
    if (i != 0)
    {
        bTrailYo = nCarry != 0;
        bYo = nYo != 0;
    }
    return i;
}

// Bytes below 80, 32 a step: the counts of 00 and 04 at even and odd places.
SKRIB_AVX2 size_t ScanLowBytesAvx2Impl(const uint8_t* p, size_t nSize, CLowByteCounts& counts)
{
    counts = CLowByteCounts();
    uint64_t aZero[2] = {0, 0}, aFour[2] = {0, 0}, nRun = 0;
    size_t i = 0;
    for (; nSize - i >= 32; i += 32)
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        if (Mask(v) != 0)
            break;
        const uint32_t nZero = Mask(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
        const uint32_t nFour = Mask(_mm256_cmpeq_epi8(v, Byte(4)));
        aZero[0] += static_cast<uint64_t>(__builtin_popcount(nZero & 0x55555555u));
        aZero[1] += static_cast<uint64_t>(__builtin_popcount(nZero & 0xAAAAAAAAu));
        aFour[0] += static_cast<uint64_t>(__builtin_popcount(nFour & 0x55555555u));
        aFour[1] += static_cast<uint64_t>(__builtin_popcount(nFour & 0xAAAAAAAAu));
        nRun = nZero == 0xFFFFFFFFu ? nRun + 32 : static_cast<uint64_t>(__builtin_clz(~nZero));
    }
    counts.m_aZero[0] = aZero[0];
    counts.m_aZero[1] = aZero[1];
    counts.m_aFour[0] = aFour[0];
    counts.m_aFour[1] = aFour[1];
    counts.m_nZeroRun = nRun;
    return i;
}
} // namespace

size_t ScanLowBytesAvx2(const uint8_t* p, size_t nSize, CLowByteCounts& counts)
{
    return ScanLowBytesAvx2Impl(p, nSize, counts);
}

size_t RunByteKernelAvx2(const CByteKernelTables& t, const uint8_t* p, size_t nSize,
                         uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return RunByteKernelAvx2Impl(t, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunUtf8KernelAvx2(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize,
                         uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return RunUtf8KernelAvx2Impl(t, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunUnicodeKernelAvx2(const CUnicodeKernelTables& t, const uint8_t* p, size_t nSize,
                            uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return RunUnicodeKernelAvx2Impl(t, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunBKKernelAvx2(const CBKKernelTables& t, const uint8_t* p, size_t nSize, uint8_t*& pOut)
{
    return RunBKKernelAvx2Impl(t, p, nSize, pOut);
}

size_t ScanCommonBytesAvx2(const uint8_t* p, size_t nSize, CCommonByteCounts& counts,
                           bool& bTrailYo, bool& bYo)
{
    return ScanCommonBytesAvx2Impl(p, nSize, counts, bTrailYo, bYo);
}
#endif
