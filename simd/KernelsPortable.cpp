// simd/KernelsPortable.cpp: the kernels in plain C++, eight bytes a step as one 64-bit word.
#include "simd/KernelsPortable.h"

#include <cstring>

namespace {
constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;   // bit 7 of every byte
constexpr uint64_t LOW_7_BITS = 0x7F7F7F7F7F7F7F7Full;

// The eight bytes at p, byte 0 in the low bits whatever the machine's byte order.
inline uint64_t LoadWord(const uint8_t* p)
{
    uint64_t n;
    std::memcpy(&n, p, sizeof n);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
        n = __builtin_bswap64(n);
    return n;
}

// Bit 7 set in each byte of n that is 00, for bytes all below 80: adding 7F carries into bit 7
// from every other byte, and none carries into the next.
inline uint64_t ZeroBytes(uint64_t n) { return ~(((n & LOW_7_BITS) + LOW_7_BITS) | n) & HIGH_BITS; }

// The sums of the bytes 0, 2, 4, 6 (nOdd 0) or 1, 3, 5, 7 (nOdd 1) of n, each below 256: as
// four 16-bit lanes added by one multiplication into the top lane.
inline uint64_t SumBytes(uint64_t n, int nOdd)
{
    return ((n >> (8 * nOdd) & 0x00FF00FF00FF00FFull) * 0x0001000100010001ull) >> 48;
}

inline void AddLanes(CLowByteCounts& counts, uint64_t nZeros, uint64_t nFours)
{
    for (int nOdd = 0; nOdd < 2; ++nOdd)
    {
        counts.m_aZero[nOdd] += SumBytes(nZeros, nOdd);
        counts.m_aFour[nOdd] += SumBytes(nFours, nOdd);
    }
}
} // namespace

// The flags of 00 and 04 are added up a byte lane each (no population count, which without
// its instruction costs a dozen), and the lanes into the counts before one can pass 255.
size_t ScanLowBytesPortable(const uint8_t* p, size_t nSize, CLowByteCounts& counts)
{
    counts = CLowByteCounts();
    uint64_t nRun = 0, nZeros = 0, nFours = 0;
    int nUntilFlush = 255;
    size_t i = 0;
    for (; nSize - i >= 8; i += 8)
    {
        const uint64_t n = LoadWord(p + i);
        if ((n & HIGH_BITS) != 0)
            break;
        const uint64_t nZero = ZeroBytes(n);
        nZeros += nZero >> 7;
        nFours += ZeroBytes(n ^ 0x0404040404040404ull) >> 7;
        if (nZero == HIGH_BITS)
            nRun += 8;
        else                                 // the zero bytes above the last other one
            nRun = static_cast<uint64_t>(__builtin_clzll(~nZero & HIGH_BITS)) / 8;
        if (--nUntilFlush == 0)
        {
            AddLanes(counts, nZeros, nFours);
            nZeros = nFours = 0;
            nUntilFlush = 255;
        }
    }
    AddLanes(counts, nZeros, nFours);
    counts.m_nZeroRun = nRun;
    return i;
}

