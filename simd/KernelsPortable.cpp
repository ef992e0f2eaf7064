// simd/KernelsPortable.cpp: the kernels in plain C++, eight bytes a step as one 64-bit word.
#include "simd/KernelsPortable.h"

#include <cstring>

namespace {
constexpr uint64_t HIGH_BITS = 0x8080808080808080ull;   // bit 7 of every byte
constexpr uint64_t LOW_7_BITS = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t EVEN_BYTES = 0x0080008000800080ull;  // bit 7 of bytes 0, 2, 4, 6
constexpr uint64_t ODD_BYTES = 0x8000800080008000ull;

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

inline int PopCount(uint64_t n) { return __builtin_popcountll(n); }
} // namespace

size_t ScanLowBytesPortable(const uint8_t* p, size_t nSize, CLowByteCounts& counts)
{
    counts = CLowByteCounts();
    uint64_t nRun = 0;
    size_t i = 0;
    for (; nSize - i >= 8; i += 8)
    {
        const uint64_t n = LoadWord(p + i);
        if ((n & HIGH_BITS) != 0)
            break;
        const uint64_t nZero = ZeroBytes(n);
        const uint64_t nFour = ZeroBytes(n ^ 0x0404040404040404ull);
        counts.m_aZero[0] += static_cast<uint64_t>(PopCount(nZero & EVEN_BYTES));
        counts.m_aZero[1] += static_cast<uint64_t>(PopCount(nZero & ODD_BYTES));
        counts.m_aFour[0] += static_cast<uint64_t>(PopCount(nFour & EVEN_BYTES));
        counts.m_aFour[1] += static_cast<uint64_t>(PopCount(nFour & ODD_BYTES));
        if (nZero == HIGH_BITS)
            nRun += 8;
        else                                 // the zero bytes above the last other one
            nRun = static_cast<uint64_t>(__builtin_clzll(~nZero & HIGH_BITS)) / 8;
    }
    counts.m_nZeroRun = nRun;
    return i;
}
