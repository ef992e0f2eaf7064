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

// Bit 7 of each byte of n whose bit b (0..7) is set, the other bits clear.
inline uint64_t BitFlags(uint64_t n, int b) { return n << (7 - b) & HIGH_BITS; }

// Bit 7 of each byte of n equal to x.
inline uint64_t ByteFlags(uint64_t n, uint8_t x) { return ZeroBytes(n ^ (0x0101010101010101ull * x)); }

// The sum of the 8 byte lanes of n, each below 256.
inline uint64_t SumLanes(uint64_t n)
{
    const uint64_t nPairs = (n & 0x00FF00FF00FF00FFull) + (n >> 8 & 0x00FF00FF00FF00FFull);
    return (nPairs * 0x0001000100010001ull) >> 48;
}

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

// ASCII but 00 and 04 and two-byte UTF-8 sequences (leads C2..DF), eight bytes a word, with the
// rules of the vector kernels: a word whose last byte is a lead takes seven. The counts go to
// byte lanes, added up before one can pass 255.
size_t ScanCommonBytesPortable(const uint8_t* p, size_t nSize, CCommonByteCounts& counts, bool& bTrailYo,
                               bool& bYo)
{
    uint64_t nCarry = bTrailYo ? 0x80 : 0;   // the flag of byte 0 when a ё's A3 or B3 ended the last
    bool bFound = bYo;
    uint64_t aLanes[5] = {0, 0, 0, 0, 0};   // D0, D1, 80..9F, B0..CF, sequences
    int nUntilFlush = 255;
    const auto flush = [&]
    {
        counts.m_nD0 += SumLanes(aLanes[0]);
        counts.m_nD1 += SumLanes(aLanes[1]);
        counts.m_n80to9F += SumLanes(aLanes[2]);
        counts.m_nB0toCF += SumLanes(aLanes[3]);
        counts.m_nSequences += SumLanes(aLanes[4]);
        for (uint64_t& n : aLanes)
            n = 0;
    };
    size_t i = 0;
    while (nSize - i >= 8)
    {
        const uint64_t n = LoadWord(p + i);
        const uint64_t nHigh = n & HIGH_BITS;
        const uint64_t nSix = BitFlags(n, 6), nFive = BitFlags(n, 5), nFour = BitFlags(n, 4);
        // C2..DF: 110xxxxx but for C0 and C1, whose bits 1..4 are all 0.
        uint64_t nLead = nHigh & nSix & ~nFive & (((n & 0x1E1E1E1E1E1E1E1Eull) + LOW_7_BITS) & HIGH_BITS);
        const uint64_t nTaken = nLead >> 63 ? HIGH_BITS >> 8 : HIGH_BITS;   // a lead waits
        nLead &= nTaken;
        const uint64_t nCont = nHigh & ~nSix & nTaken;
        const uint64_t nRare = ZeroBytes(n) | ByteFlags(n, 4);
        if ((nRare & nTaken) != 0 || (nHigh & nTaken) != (nLead | nCont) || nLead << 8 != nCont)
            break;
        // D0 and D1 among the leads: bits 4..1 are 1000.
        const uint64_t nLeadD = nLead & nFour & ~(BitFlags(n, 3) | BitFlags(n, 2) | BitFlags(n, 1));
        const uint64_t nOne = BitFlags(n, 0);
        aLanes[0] += (nLeadD & ~nOne) >> 7;
        aLanes[1] += (nLeadD & nOne) >> 7;
        aLanes[2] += (nCont & ~nFive) >> 7;
        aLanes[3] += ((nCont & nFive & nFour) | (nLead & ~nFour)) >> 7;   // B0..BF, C2..CF
        aLanes[4] += nLead >> 7;
        const uint64_t nYoTrail = (ByteFlags(n, 0xA3) | ByteFlags(n, 0xB3)) & nCont;
        if (!bFound)
        {
            // The bytes after a ё: a lead is a letter; an ASCII byte may be a side.
            const uint64_t nAfterYo = ((nYoTrail << 8) | nCarry) & nTaken;
            const uint64_t nAscii = ~n & HIGH_BITS;
            const uint64_t nSide = (nAscii & ((((n & LOW_7_BITS) + 0x6060606060606060ull) & HIGH_BITS) & ~ByteFlags(n, 0x7F)))
                                   | ByteFlags(n, '\n') | ByteFlags(n, '\r');
            bFound = (nAfterYo & (nLead | nSide)) != 0;
        }
        const int nTake = nTaken >> 63 ? 8 : 7;
        nCarry = nYoTrail >> (8 * (nTake - 1)) & 0x80;
        i += static_cast<size_t>(nTake);
        if (--nUntilFlush == 0)
        {
            flush();
            nUntilFlush = 255;
        }
    }
    flush();
    if (i != 0)
    {
        bTrailYo = nCarry != 0;
        bYo = bFound;
    }
    return i;
}

// UTF-8 into a writer of one byte per character, as RunUtf8KernelAvx2 takes it: a word at a
// time where it holds eight printable ASCII bytes or four letters of two bytes (leads D0 and
// D1), else a character at a time.
size_t RunUtf8KernelPortable(const CUtf8KernelTables& t, const uint8_t* p, size_t nSize, uint8_t*& pOutRef,
                             const uint8_t* pOutEnd, int64_t& nColumnRef)
{
    if (!t.m_bOn)
        return 0;
    uint8_t* pOut = pOutRef;
    int64_t nColumn = nColumnRef;
    size_t i = 0;
    while (i < nSize && pOutEnd - pOut >= 16)
    {
        if (nSize - i >= 8)
        {
            const uint64_t n = LoadWord(p + i);
            // 20..7E: below 80, at least 20 (adding 60 sets bit 7), not 7F.
            if ((n & HIGH_BITS) == 0 && ((n + 0x6060606060606060ull) & HIGH_BITS) == HIGH_BITS
                && ByteFlags(n, 0x7F) == 0)
            {
                std::memcpy(pOut, p + i, 8);
                pOut += 8;
                i += 8;
                nColumn += 8;
                continue;
            }
            // D0 or D1 and a continuation 80..BF, four times.
            if (((n ^ 0x80D080D080D080D0ull) & 0xC0FEC0FEC0FEC0FEull) == 0)
            {
                uint8_t aLetter[4];
                for (int k = 0; k < 4; ++k)
                    aLetter[k] = t.m_aCyrillic[(n >> (16 * k) & 1) << 6 | (n >> (16 * k + 8) & 0x3F)];
                if ((aLetter[0] != 0) & (aLetter[1] != 0) & (aLetter[2] != 0) & (aLetter[3] != 0))
                {
                    std::memcpy(pOut, aLetter, 4);
                    pOut += 4;
                    i += 8;
                    nColumn += 4;
                    continue;
                }
            }
        }
        const uint8_t b = p[i];
        if (b >= 0x20 && b < 0x7F)
        {
            *pOut++ = b;
            ++i;
            ++nColumn;
        }
        else if ((b == 0xD0 || b == 0xD1) && nSize - i >= 2 && (p[i + 1] & 0xC0) == 0x80)
        {
            const uint8_t o = t.m_aCyrillic[(b & 1) << 6 | (p[i + 1] & 0x3F)];
            if (o == 0)                           // the writer lacks the letter
                break;
            *pOut++ = o;
            i += 2;
            ++nColumn;
        }
        else if (b == '\n' && !t.m_bCrLf)
        {
            *pOut++ = '\n';
            ++i;
            nColumn = 0;
        }
        else if (b == '\r' && t.m_bCrLf && nSize - i >= 2 && p[i + 1] == '\n')
        {
            *pOut++ = '\r';
            *pOut++ = '\n';
            i += 2;
            nColumn = 0;
        }
        else
            break;
    }
    pOutRef = pOut;
    nColumnRef = nColumn;
    return i;
}
