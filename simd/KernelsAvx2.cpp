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

// ---- The detector's kernel ----

SKRIB_AVX2 inline __m256i Byte(int b) { return _mm256_set1_epi8(static_cast<char>(b)); }
// Bytes from nLow to nHigh, both 80..FF: compared as signed bytes, where they are negative.
SKRIB_AVX2 inline uint32_t HighRange(__m256i v, int nLow, int nHigh)
{
    if (nLow == 0x80)                         // every byte above 7F is at least 80
        return Mask(_mm256_cmpgt_epi8(Byte(nHigh + 1), v));
    return Mask(_mm256_and_si256(_mm256_cmpgt_epi8(v, Byte(nLow - 1)), _mm256_cmpgt_epi8(Byte(nHigh + 1), v)));
}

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

size_t ScanCommonBytesAvx2(const uint8_t* p, size_t nSize, CCommonByteCounts& counts,
                           bool& bTrailYo, bool& bYo)
{
    return ScanCommonBytesAvx2Impl(p, nSize, counts, bTrailYo, bYo);
}
#endif
