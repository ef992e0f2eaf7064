// convert/BlockCodecs.h: the pieces of ConvertToWin's block path. A decoder takes one character
// from the reader's buffered bytes, exactly as its ReadChar would, or declines (the character
// is then read through ReadChar); an encoder stores one code unit in the writer's buffer,
// exactly as its WriteChar would.
#pragma once
#include <cstddef>
#include <cstdint>

#include "simd/HotPath.h"

// The block paths on or off, the largest span of bytes they take at once, and their vector
// kernels on or off: tests and the fuzz target turn them off to compare with the per-character
// path, cut the spans short to put a block boundary at every position, or compare the kernels
// with the block paths' own loops.
struct CBlockCopySettings
{
    bool m_bEnabled = true;
    size_t m_nMaxSpan = SIZE_MAX;
    bool m_bVectors = true;
};
CBlockCopySettings& BlockCopySettings();

// Where a vector kernel stopped (at a byte it does not write), the bytes that a block path's own
// loop takes at least before it calls the kernel again.
constexpr ptrdiff_t KERNEL_STEP = 8;

// ---- Decoders: Next returns false where ReadChar must decide (the character is not whole in
// the span, or not the plain case). ----

// One byte, one character: the code pages, KOI8R and KOI8-R, and the BK set of BK editor files.
struct CByteDecoder
{
    const uint16_t* m_pTable;     // the character of each byte
    SKRIB_ALWAYS_INLINE bool Next(const uint8_t*& p, const uint8_t*, uint16_t& u) const
    {
        u = m_pTable[*p++];
        return true;
    }
    // 1 when the code at p is a line feed, 0 when it is not, -1 when it is not in the span.
    int NextIsLineFeed(const uint8_t* p, const uint8_t* pEnd) const { return p < pEnd ? m_pTable[*p] == 10 : -1; }
};

// Well-formed UTF-8 sequences of one to three bytes: U+0000..U+FFFF but the surrogates. A
// sequence of four bytes, an ill-formed one and one cut by the end of the span go to ReadChar.
struct CUtf8Decoder
{
    static int NextIsLineFeed(const uint8_t* p, const uint8_t* pEnd) { return p < pEnd ? *p == 10 : -1; }
    SKRIB_ALWAYS_INLINE bool Next(const uint8_t*& p, const uint8_t* pEnd, uint16_t& u) const
    {
        const unsigned b = p[0];
        if (b < 0x80)
        {
            u = static_cast<uint16_t>(b);
            ++p;
            return true;
        }
        if (b >= 0xC2 && b <= 0xDF)
        {
            if (pEnd - p < 2 || (p[1] & 0xC0) != 0x80)
                return false;
            u = static_cast<uint16_t>((b & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
            return true;
        }
        if (b < 0xE0 || b > 0xEF || pEnd - p < 3)
            return false;
        //  E0: second byte A0..BF (below: overlong); ED: 80..9F (above: a surrogate)
        const unsigned t1 = p[1], t2 = p[2];
        const unsigned nLow = b == 0xE0 ? 0xA0 : 0x80, nHigh = b == 0xED ? 0x9F : 0xBF;
        if (t1 < nLow || t1 > nHigh || (t2 & 0xC0) != 0x80)
            return false;
        u = static_cast<uint16_t>((b & 0x0F) << 12 | (t1 & 0x3F) << 6 | (t2 & 0x3F));
        p += 3;
        return true;
    }
};

// Two bytes, low one first; a lone last byte goes to ReadChar.
struct CUtf16Decoder
{
    static int NextIsLineFeed(const uint8_t* p, const uint8_t* pEnd)
    {
        return pEnd - p >= 2 ? p[0] == 10 && p[1] == 0 : -1;
    }
    SKRIB_ALWAYS_INLINE bool Next(const uint8_t*& p, const uint8_t* pEnd, uint16_t& u) const
    {
        if (pEnd - p < 2)
            return false;
        u = static_cast<uint16_t>(p[0] | p[1] << 8);
        p += 2;
        return true;
    }
};

// ---- Encoders: Put stores a code unit of 9 or from 32 up. ----

// One byte per code unit through the writer's table (0x3F or 0x20 for what it lacks). Loses
// tells a character that it lacks, which the block paths hand to the per-character way,
// where the writer counts it.
struct CByteEncoder
{
    static constexpr ptrdiff_t MAX_BYTES = 1;
    static constexpr bool SURROGATES_BY_CALL = false;
    const uint8_t* m_pTable;
    uint8_t m_nLost;              // the byte written for a character the table lacks
    SKRIB_ALWAYS_INLINE void Put(uint16_t u, uint8_t*& p) const { *p++ = m_pTable[u]; }
    // A control code as its own byte, whatever the table draws for it (--keep-controls).
    static void PutRaw(uint16_t u, uint8_t*& p) { *p++ = static_cast<uint8_t>(u); }
    SKRIB_ALWAYS_INLINE bool Loses(uint16_t u) const { return m_pTable[u] == m_nLost && u != m_nLost; }
};

// UTF-8 of U+0000..U+FFFF; a surrogate goes through WriteChar, which pairs the halves.
struct CUtf8Encoder
{
    static constexpr ptrdiff_t MAX_BYTES = 3;
    static constexpr bool SURROGATES_BY_CALL = true;
    static constexpr bool Loses(uint16_t) { return false; }
    static void PutRaw(uint16_t u, uint8_t*& p) { *p++ = static_cast<uint8_t>(u); }
    SKRIB_ALWAYS_INLINE void Put(uint16_t u, uint8_t*& p) const
    {
        if (u < 0x80)
            *p++ = static_cast<uint8_t>(u);
        else if (u < 0x800)
        {
            p[0] = static_cast<uint8_t>(0xC0 | u >> 6);
            p[1] = static_cast<uint8_t>(0x80 | (u & 0x3F));
            p += 2;
        }
        else
        {
            p[0] = static_cast<uint8_t>(0xE0 | u >> 12);
            p[1] = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
            p[2] = static_cast<uint8_t>(0x80 | (u & 0x3F));
            p += 3;
        }
    }
};

struct CUtf16Encoder
{
    static constexpr ptrdiff_t MAX_BYTES = 2;
    static constexpr bool SURROGATES_BY_CALL = false;
    static constexpr bool Loses(uint16_t) { return false; }
    static void PutRaw(uint16_t u, uint8_t*& p)
    {
        p[0] = static_cast<uint8_t>(u);
        p[1] = 0;
        p += 2;
    }
    SKRIB_ALWAYS_INLINE void Put(uint16_t u, uint8_t*& p) const
    {
        p[0] = static_cast<uint8_t>(u & 0xFF);
        p[1] = static_cast<uint8_t>(u >> 8);
        p += 2;
    }
};

// The bytes of a line end in the writer's encoding and form: CR LF or LF, one or two bytes each.
struct CLineEnd
{
    uint8_t m_aBytes[4];
    int m_nSize;
    SKRIB_ALWAYS_INLINE void Put(uint8_t*& p) const
    {
        for (int i = 0; i < m_nSize; ++i)
            p[i] = m_aBytes[i];
        p += m_nSize;
    }
};
