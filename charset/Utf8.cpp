// charset/Utf8.cpp: decoding and encoding of single UTF-8 sequences.
#include "charset/Utf8.h"

// Handles one UTF-8 sequence per call and keeps no state: the lead's bit count says how many bytes
// to gather, and decoding then holds that count against the stricter GetUtf8Lead.
int Utf8TrailCount(uint8_t nLead)
{
    int n = 0;
    for (unsigned nMask = 0x40; nMask >= 0x02 && (nLead & nMask); nMask >>= 1)
        ++n;
    // ASCII has 1-bits there too: 0x61 counts 2 in the loop, yet nothing follows it.
    return (nLead & 0x80) ? n : 0;
}

uint32_t DecodeUtf8(uint8_t nLead, const uint8_t* pTrail, int nTrail)
{
    if (nLead < 0x80)
        return nTrail == 0 ? nLead : REPLACEMENT_CHAR;
    CUtf8Lead lead;
    if (!GetUtf8Lead(nLead, lead) || lead.m_nTrail != nTrail)
        return REPLACEMENT_CHAR;
    // The count matched, so at least one trail byte exists; this range shuts out overlong forms
    // and surrogates.
    if (pTrail[0] < lead.m_nLow || pTrail[0] > lead.m_nHigh)
        return REPLACEMENT_CHAR;
    // The lead keeps 5, 4 or 3 bits for 1, 2 or 3 continuations.
    uint32_t nChar = nLead & (0x3Fu >> nTrail);
    for (int i = 0; i < nTrail; ++i)
    {
        if ((pTrail[i] & 0xC0) != 0x80)
            return REPLACEMENT_CHAR;
        // D0 96: 0x10 shifted by 6 is 0x400, and 0x16 makes it U+0416.
        nChar = (nChar << 6) | (pTrail[i] & 0x3Fu);
    }
    return nChar;
}

int EncodeUtf8(uint32_t nChar, uint8_t* pOut)
{
    if (nChar < 0x80)
    {
        pOut[0] = static_cast<uint8_t>(nChar);
        return 1;
    }
    if (nChar < 0x800)
    {
        pOut[0] = static_cast<uint8_t>(0xC0 | (nChar >> 6));
        pOut[1] = static_cast<uint8_t>(0x80 | (nChar & 0x3F));
        return 2;
    }
    if (nChar < 0x10000)
    {
        pOut[0] = static_cast<uint8_t>(0xE0 | (nChar >> 12));
        pOut[1] = static_cast<uint8_t>(0x80 | ((nChar >> 6) & 0x3F));
        pOut[2] = static_cast<uint8_t>(0x80 | (nChar & 0x3F));
        return 3;
    }
    // Everything from 0x10000 up lands here unchecked and needs four bytes of room.
    pOut[0] = static_cast<uint8_t>(0xF0 | (nChar >> 18));
    pOut[1] = static_cast<uint8_t>(0x80 | ((nChar >> 12) & 0x3F));
    pOut[2] = static_cast<uint8_t>(0x80 | ((nChar >> 6) & 0x3F));
    pOut[3] = static_cast<uint8_t>(0x80 | (nChar & 0x3F));
    return 4;
}
