// streams/WinFileUnicode.cpp: the UTF-8 and UTF-16LE side of CWinFile, read and written one
// UTF-16 code unit at a time: what its inline ReadChar and WriteChar leave to a call.
#include "streams/WinFile.h"

#include "charset/Utf8.h"

namespace {
constexpr uint16_t CARRIAGE_RETURN = 13;

bool IsHighSurrogate(uint16_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(uint16_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }
} // namespace

// What the inline ReadChar leaves: UTF-8, UTF-16LE and a stream without an encoding (never
// opened, or ENC_AUTO). The common UTF-8 sequences, one and two bytes, are decoded here at once.
uint16_t CWinFile::ReadUnicodeChar()
{
    if (m_nEncoding == ENC_UTF16LE)
        return ReadUTF16Char();
    if (m_nEncoding != ENC_UTF8)
        return 0;
    if (m_chPendingLow)
    {
        const uint16_t ch = m_chPendingLow;
        m_chPendingLow = 0;
        return ch;
    }
    const int nLead = GetRawByte();
    if (nLead >= 0 && nLead < 0x80)
        return static_cast<uint16_t>(nLead);
    if (nLead >= 0xC2 && nLead <= 0xDF)
    {
        const int nTrail = GetRawByte();
        if ((nTrail & 0xC0) != 0x80)      // the end of the file (EOF) too
        {
            if (nTrail != EOF)
            {
                UngetRawByte();           // it can only begin the next character
                CountReadLoss(FileOffset() - 1);
            }
            return static_cast<uint16_t>(REPLACEMENT_CHAR);
        }
        return static_cast<uint16_t>((nLead & 0x1F) << 6 | (nTrail & 0x3F));
    }
    return ReadUTF8Sequence(nLead);
}

// One sequence per call. The lead says how many continuation bytes follow, and they are
// taken as long as they are continuation bytes (80..BF); the first byte that is none ends the
// sequence unread, as it can only begin the next character:
//  lead      bytes after it   result
//  00..7F    0                the lead
//  80..BF    0                U+FFFD
//  C0..DF    1                the character, U+FFFD if ill-formed
//  E0..EF    2                the character, U+FFFD if ill-formed
//  F0..F7    3                high surrogate now, low one on the next call; U+FFFD if ill-formed
//  F8..FD    4, 5             U+FFFD
//  FE, FF    6                0; U+FFFD when a byte that is no continuation cuts it short
uint16_t CWinFile::ReadUTF8Sequence(int nLead)
{
    if (nLead == EOF)
        return 0;
    if (nLead < 0x80)
        return static_cast<uint16_t>(nLead);
    const int nTrail = Utf8TrailCount(static_cast<uint8_t>(nLead));
    uint8_t aTrail[6];
    for (int i = 0; i < nTrail; ++i)
    {
        const int b = GetRawByte();
        if ((b & 0xC0) != 0x80)           // EOF too: the caller finds IsEOF and drops the U+FFFD
        {
            if (b != EOF)
            {
                UngetRawByte();
                CountReadLoss(FileOffset() - 1 - i);
            }
            return static_cast<uint16_t>(REPLACEMENT_CHAR);
        }
        aTrail[i] = static_cast<uint8_t>(b);
    }
    if (nTrail == 6)
        return 0;
    const uint32_t nChar = DecodeUtf8(static_cast<uint8_t>(nLead), aTrail, nTrail);
    // U+FFFD from anything but its own bytes EF BF BD: an ill-formed sequence.
    if (nChar == REPLACEMENT_CHAR && !(nLead == 0xEF && aTrail[0] == 0xBF && aTrail[1] == 0xBD))
        CountReadLoss(FileOffset() - 1 - nTrail);
    if (nChar < 0x10000)
        return static_cast<uint16_t>(nChar);
    m_chPendingLow = static_cast<uint16_t>(0xDC00 | (nChar & 0x3FF));
    return static_cast<uint16_t>(0xD800 | ((nChar - 0x10000) >> 10));
}

// Two bytes, low one first; 0xFFFF when two cannot be read, so an odd last byte is lost, and
// 0 from a closed stream.
uint16_t CWinFile::ReadUTF16Char()
{
    const int nLow = GetRawByte();
    const int nHigh = GetRawByte();
    if (nLow == EOF || nHigh == EOF)
        return IsOpen() ? 0xFFFF : 0;
    return static_cast<uint16_t>(nLow | nHigh << 8);
}

// What the inline WriteChar leaves: UTF-16LE, UTF-8 beyond its one- and two-byte characters,
// and a closed stream.
bool CWinFile::WriteOtherChar(uint16_t ch)
{
    if (!IsOpen())
        return false;
    switch (m_nEncoding)
    {
    case ENC_UTF8:
        return WriteUTF8(ch);
    case ENC_UTF16LE:
        return WriteUTF16(ch);
    default:
        return false;
    }
}

// 0D 0A (0D 00 0A 00 in UTF-16LE), or a line feed alone when the form asks for it.
bool CWinFile::PutLineEnd()
{
    if (!m_bCrLf)
        return m_nEncoding == ENC_UTF16LE ? PutRawBytes(LINE_FEED_CODE, 0) : PutRawByte(LINE_FEED_CODE);
    if (m_nEncoding == ENC_UTF16LE)
        return PutRawByte(CARRIAGE_RETURN) && PutRawByte(0) && PutRawByte(LINE_FEED_CODE)
               && PutRawByte(0);
    return PutRawBytes(CARRIAGE_RETURN, LINE_FEED_CODE);
}

bool CWinFile::WriteUTF16(uint16_t ch)
{
    if (ch == LINE_FEED_CODE)
        return PutLineEnd();
    return PutRawBytes(ch & 0xFFu, ch >> 8u);
}

//  pending   ch              writes
//  none      high surrogate  nothing yet: ch waits for its mate
//  none      low surrogate   EF BF BD
//  none      other           ch (a line feed as 0D 0A)
//  high      low surrogate   the 4-byte sequence of the pair
//  high      anything else   EF BF BD for the high one, then ch as if none were pending
// A half without its mate (only a UTF-16LE input has one) is no character UTF-8 can hold:
// each EF BF BD written for one is a loss, at the place of that half.
bool CWinFile::WriteUTF8(uint16_t ch)
{
    if (m_chPendingHigh && IsLowSurrogate(ch))
    {
        const uint32_t nChar = 0x10000 + ((m_chPendingHigh - 0xD800u) << 10) + (ch - 0xDC00u);
        SetPendingHigh(0);
        return PutUTF8(nChar);
    }
    bool bWritten = FlushPendingHigh();
    if (IsHighSurrogate(ch))
    {
        SetPendingHigh(ch);
        m_nPendingHighAt = LossPlaceHere();
        return bWritten;
    }
    if (ch == LINE_FEED_CODE)
        return PutLineEnd() && bWritten;
    if (!IsLowSurrogate(ch))
        return PutUTF8(ch) && bWritten;
    CountLossHere();
    return PutUTF8(REPLACEMENT_CHAR) && bWritten;
}

bool CWinFile::PutUTF8(uint32_t nChar)
{
    uint8_t aBytes[4];
    return PutBytes(aBytes, static_cast<size_t>(EncodeUtf8(nChar, aBytes)));
}

bool CWinFile::PutBytes(const uint8_t* pBytes, size_t nLength)
{
    bool bWritten = true;
    for (size_t i = 0; i < nLength; ++i)
        bWritten = PutRawByte(pBytes[i]) && bWritten;
    return bWritten;
}

// A high surrogate whose mate never came is written as U+FFFD. True when nothing was pending.
bool CWinFile::FlushPendingHigh()
{
    if (!m_chPendingHigh)
        return true;
    SetPendingHigh(0);
    CountLoss(m_nPendingHighAt);
    return PutUTF8(REPLACEMENT_CHAR);
}
