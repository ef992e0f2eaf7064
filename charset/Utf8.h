// charset/Utf8.h: UTF-8 one sequence at a time: the length that a lead announces, the
// decoding of one sequence, the encoding of one character, and a byte-by-byte check of
// well-formedness for the encoding detector.
#pragma once
#include <cstdint>

constexpr uint32_t REPLACEMENT_CHAR = 0xFFFD;

// The number of bytes that a lead says follow it: its 1-bits from bit 6 downward, up to the
// first 0-bit, 0..6. The reader takes that many bytes whatever they turn out to be.
int Utf8TrailCount(uint8_t nLead);

// The character of the lead and the nTrail bytes after it (nTrail 0..5), or U+FFFD when they
// are not one well-formed sequence: a lead that begins none (80..C1, F5..FF), an overlong form,
// a surrogate, a character beyond U+10FFFF, a byte that is no continuation (0x00 among them),
// or a count that does not fit the lead.
uint32_t DecodeUtf8(uint8_t nLead, const uint8_t* pTrail, int nTrail);

// Stores the UTF-8 bytes of nChar (at most U+10FFFF, no surrogate) in pOut; returns 1..4.
int EncodeUtf8(uint32_t nChar, uint8_t* pOut);

// What a well-formed sequence that starts with a given lead needs: the number of continuation
// bytes and the range of the first one (the later ones are 80..BF). The narrow first ranges
// shut out overlong forms (E0, F0), surrogates (ED) and characters beyond U+10FFFF (F4).
struct CUtf8Lead
{
    int m_nTrail;
    uint8_t m_nLow;
    uint8_t m_nHigh;
};
// False for a byte that begins no multi-byte sequence: ASCII, a continuation, C0, C1, F5..FF.
// Inline: the encoding detector asks it of every lead byte of a file.
inline bool GetUtf8Lead(uint8_t nLead, CUtf8Lead& lead)
{
    //  lead     continuations  first one
    //  C2..DF   1              80..BF
    //  E0       2              A0..BF   (E0 80..9F would be overlong)
    //  E1..EC   2              80..BF
    //  ED       2              80..9F   (ED A0..BF would be a surrogate)
    //  EE, EF   2              80..BF
    //  F0       3              90..BF   (F0 80..8F would be overlong)
    //  F1..F3   3              80..BF
    //  F4       3              80..8F   (F4 90..BF would pass U+10FFFF)
    if (nLead < 0xC2 || nLead > 0xF4)
        return false;
    lead.m_nLow = 0x80;
    lead.m_nHigh = 0xBF;
    if (nLead < 0xE0)
        lead.m_nTrail = 1;
    else if (nLead < 0xF0)
    {
        lead.m_nTrail = 2;
        if (nLead == 0xE0)
            lead.m_nLow = 0xA0;
        else if (nLead == 0xED)
            lead.m_nHigh = 0x9F;
    }
    else
    {
        lead.m_nTrail = 3;
        if (nLead == 0xF0)
            lead.m_nLow = 0x90;
        else if (nLead == 0xF4)
            lead.m_nHigh = 0x8F;
    }
    return true;
}

// Follows bytes one at a time, keeping only a few bytes of state. It counts the complete
// multi-byte sequences and the ill-formed ones: a lead whose continuations do not follow, and a
// byte that begins no sequence where one must begin (a stray continuation, C0, C1, F5..FF). A
// sequence cut off by the end of the bytes fed is neither: the bytes after it were never looked
// at.
class CUtf8Check
{
public:
    void Feed(uint8_t b)
    {
        if (m_nNeed > 0)
        {
            if (b >= m_nLow && b <= m_nHigh)
            {
                m_nLow = 0x80;
                m_nHigh = 0xBF;
                if (--m_nNeed == 0)
                    ++m_nWellFormed;
                return;
            }
            ++m_nIllFormed;        // a lead without its continuations; b starts afresh
            m_nNeed = 0;
        }
        if (b < 0x80)
            return;
        CUtf8Lead lead;
        if (!GetUtf8Lead(b, lead))
        {
            ++m_nIllFormed;        // a stray continuation, C0, C1 or F5..FF
            return;
        }
        m_nNeed = lead.m_nTrail;
        m_nLow = lead.m_nLow;
        m_nHigh = lead.m_nHigh;
    }
    // True between sequences: the next byte is not expected to continue one.
    bool IsBetweenSequences() const { return m_nNeed == 0; }
    // n leads C2..DF, each with its continuation, known to be well-formed sequences: what Feed
    // would make of their bytes, between sequences.
    void TakeTwoByteSequences(uint64_t n) { m_nWellFormed += n; }
    // At least one multi-byte sequence and no ill-formed one.
    bool IsValidMultiByte() const { return m_nWellFormed != 0 && m_nIllFormed == 0; }
    uint64_t GetWellFormed() const { return m_nWellFormed; }
    uint64_t GetIllFormed() const { return m_nIllFormed; }
    bool operator==(const CUtf8Check& o) const
    {
        return m_nNeed == o.m_nNeed && m_nLow == o.m_nLow && m_nHigh == o.m_nHigh
               && m_nWellFormed == o.m_nWellFormed && m_nIllFormed == o.m_nIllFormed;
    }

private:
    int m_nNeed = 0;               // continuation bytes still to come
    uint8_t m_nLow = 0x80;         // the range of the next one
    uint8_t m_nHigh = 0xBF;
    uint64_t m_nWellFormed = 0;    // complete multi-byte sequences
    uint64_t m_nIllFormed = 0;
};
