// convert/WinBlockCopy.h: ConvertToWin's block path, for a reader of Windows text or of a BK
// editor file and a Windows text writer. It decodes straight from the reader's buffer and
// encodes straight into the writer's, and keeps every rule of the per-character path
// (convert/WinRules.h): where a decoder declines (a character that is not whole in the span,
// or not the plain case) or the writer holds half a surrogate pair, that one character goes
// through ReadChar and OnCode, and the block path goes on after it.
#pragma once
#include <cstdint>
#include <cstring>

#include "convert/AsciiRun.h"
#include "convert/BlockCodecs.h"
#include "convert/WinRules.h"
#include "streams/BKCharset.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"

inline bool IsMidCharacter(const CWinFile& stream) { return stream.IsMidCharacter(); }
inline bool IsMidCharacter(const CBKFile&) { return false; }

// One character the per-character way. False at the end of the input.
template <class TReader>
bool StepOneCode(TReader& reader, CWinFile& writer, CWinState& st)
{
    const uint16_t ch = reader.ReadChar();
    if (reader.IsEOF())
        return false;
    OnCode(reader, writer, st, ch);
    return true;
}

//  code             block path                                        as OnCode
//  32 and up        the encoder's bytes; column + 1                   same
//  1..8             the run's blanks as spaces; the run goes on       same
//  0, 10            the writer's line end; column 0                   same
//  9                spaces to the next stop, or the tab kept          same
//  11..31           nothing                                           same
// Any code but 1..8 ends a run.
// The control codes of the block path (below 32), one code at a time: the rare part of
// CopyBlocks and CopyByteTable. Writes at most CBlankRun::MAX_BLANKS encoded spaces.
template <class TEncoder>
SKRIB_ALWAYS_INLINE void PutControl(uint16_t u, CWinState& st, int64_t& nColumn, bool& bRunOpen,
                                    int nTab, const TEncoder& encoder, const CLineEnd& lineEnd,
                                    uint8_t*& pOut)
{
    if (IsRunCode(u))
    {
        const int64_t n = st.m_Run.Expand(u);
        bRunOpen = true;
        for (int64_t i = 0; i < n; ++i)
            encoder.Put(' ', pOut);
        nColumn += n;
        return;
    }
    st.m_Run.Reset();
    bRunOpen = false;
    if (u == 0 || u == 10)
    {
        lineEnd.Put(pOut);
        nColumn = 0;
    }
    else if (u == 9)
    {
        const int64_t nStop = NextTabStop(nColumn, nTab);
        if (st.m_bKeepTabs)
            encoder.Put(9, pOut);
        else
            for (; nColumn < nStop; ++nColumn)
                encoder.Put(' ', pOut);
        nColumn = nStop;
    }
}

// Where a span must stop so that the room left holds nReserve bytes (the most one control code
// writes) and nWidth bytes for every input byte before the stop: a plain character's at most.
// A control code may write far more than nWidth (a tab up to 16 spaces, a run of blanks up to
// CBlankRun::MAX_BLANKS), so the stop is drawn in again after each one.
inline const uint8_t* ShortenToRoom(const uint8_t* p, const uint8_t* pStop, const uint8_t* pOut,
                                    const uint8_t* pOutEnd, ptrdiff_t nReserve, ptrdiff_t nWidth)
{
    const ptrdiff_t nFits = (pOutEnd - pOut - nReserve) / nWidth;
    if (pStop - p <= nFits)
        return pStop;
    return nFits > 0 ? p + nFits : p;
}

// A reader of one byte per character: each byte's output bytes looked up at once. An entry
// holds up to three output bytes (first byte lowest) and their count in its top byte; 0 marks
// a byte whose character is a control code (below 32), which goes to PutControl.
struct CByteTranscoder
{
    uint32_t m_aEntry[256];

    template <class TEncoder>
    CByteTranscoder(const uint16_t* pByteTable, const TEncoder& encoder)
    {
        for (int b = 0; b < 256; ++b)
        {
            const uint16_t u = pByteTable[b];
            uint8_t aBytes[4] = {0, 0, 0, 0};
            uint8_t* p = aBytes;
            if (u >= 32)
                encoder.Put(u, p);
            const uint32_t nCount = static_cast<uint32_t>(p - aBytes);
            m_aEntry[b] = nCount << 24 | aBytes[2] << 16 | aBytes[1] << 8 | aBytes[0];
        }
        for (int b = 0x20; b < 0x7F; ++b)
        {
            m_bAsciiAsIs &= m_aEntry[b] == (1u << 24 | static_cast<uint32_t>(b));
            m_bAsciiWidened &= m_aEntry[b] == (2u << 24 | static_cast<uint32_t>(b));
        }
    }
    bool m_bAsciiAsIs = true;       // plain ASCII (0x20..0x7E) stays the same bytes
    bool m_bAsciiWidened = true;    // ... becomes the byte and a 0 (UTF-16LE)
};

// The first eight bytes at p are all below 0x80: worth counting a plain ASCII run.
inline bool StartsAsciiStretch(const uint8_t* p, const uint8_t* pEnd)
{
    if (pEnd - p < 16)
        return false;
    uint64_t n;
    std::memcpy(&n, p, 8);
    return (n & 0x8080808080808080ull) == 0;
}

// Plain ASCII from p on, copied in bulk where the table writes it as it is (or widened to
// UTF-16LE); returns the bytes taken (0 when the table does neither or the run is short).
inline size_t CopyAsciiRun(const CByteTranscoder& table, const uint8_t* p, const uint8_t* pEnd,
                           uint8_t*& pOut)
{
    if (!(table.m_bAsciiAsIs || table.m_bAsciiWidened) || !StartsAsciiStretch(p, pEnd))
        return 0;
    const size_t n = CountPlainAscii(p, static_cast<size_t>(pEnd - p));
    if (table.m_bAsciiAsIs)
    {
        std::memcpy(pOut, p, n);
        pOut += n;
        return n;
    }
    for (size_t i = 0; i < n; ++i)
    {
        pOut[2 * i] = p[i];
        pOut[2 * i + 1] = 0;
    }
    pOut += 2 * n;
    return n;
}

template <class TReader, class TEncoder>
void CopyByteTable(TReader& reader, CWinFile& writer, CWinState& st, const uint16_t* pByteTable,
                   const TEncoder& encoder, const CLineEnd& lineEnd)
{
    const CByteTranscoder table(pByteTable, encoder);
    const int nTab = reader.GetTab();
    // Room for the most that one control code writes (a run of blanks), the 4-byte stores of
    // the table, and a good stretch of plain bytes, so that every round makes headway.
    const ptrdiff_t nRoom = CBlankRun::MAX_BLANKS * TEncoder::MAX_BYTES + 4;
    const ptrdiff_t nStretch = 4096 * TEncoder::MAX_BYTES;
    const size_t nMaxSpan = BlockCopySettings().m_nMaxSpan;
    for (;;)
    {
        const uint8_t* pEnd = nullptr;
        const uint8_t* p = reader.PeekBytes(pEnd);
        if (!p)
            return;
        if (static_cast<size_t>(pEnd - p) > nMaxSpan)
            pEnd = p + nMaxSpan;
        uint8_t* pOutEnd = nullptr;
        uint8_t* pOut = writer.GetRoom(pOutEnd, nRoom + nStretch);
        if (!pOut)
        {
            CopyCodes(reader, writer, st);
            return;
        }
        int64_t nColumn = st.m_nColumn;
        bool bRunOpen = st.m_Run.IsOpen();
        // Every plain byte takes at most MAX_BYTES: no room check inside the run.
        const uint8_t* pStop = ShortenToRoom(p, pEnd, pOut, pOutEnd, nRoom, TEncoder::MAX_BYTES);
        while (p < pStop)
        {
            const uint8_t* const pRun = p;
            p += CopyAsciiRun(table, p, pStop, pOut);   // a line of plain ASCII at once
            for (uint32_t e; p < pStop && (e = table.m_aEntry[*p]) != 0; ++p)
            {
                std::memcpy(pOut, &e, 4);          // the count's byte too, overwritten next
                pOut += e >> 24;
            }
            if (p != pRun)
            {
                nColumn += p - pRun;
                if (bRunOpen)
                {
                    st.m_Run.Reset();
                    bRunOpen = false;
                }
            }
            if (p < pStop)
            {
                PutControl(pByteTable[*p++], st, nColumn, bRunOpen, nTab, encoder, lineEnd, pOut);
                pStop = ShortenToRoom(p, pStop, pOut, pOutEnd, nRoom, TEncoder::MAX_BYTES);
            }
        }
        st.m_nColumn = nColumn;
        reader.SkipTo(p);
        writer.PutTo(pOut);
    }
}

// Any decoder: one character at a time through it. Every input byte gives at most one code
// unit, so a span no longer than the room divided by the encoder's widest unit needs no room
// check inside; plain characters run in an inner loop, and after each control code the span's
// stop is drawn in to the room left.
template <class TReader, class TDecoder, class TEncoder>
void CopyBlocks(TReader& reader, CWinFile& writer, CWinState& st, const TDecoder& decoder,
                const TEncoder& encoder, const CLineEnd& lineEnd)
{
    const int nTab = reader.GetTab();
    const ptrdiff_t nRoom = CBlankRun::MAX_BLANKS * TEncoder::MAX_BYTES + 4;
    const ptrdiff_t nStretch = 4096 * TEncoder::MAX_BYTES;
    const size_t nMaxSpan = BlockCopySettings().m_nMaxSpan;
    for (;;)
    {
        if (IsMidCharacter(reader) || writer.IsMidCharacter())
        {
            if (!StepOneCode(reader, writer, st))
                return;
            continue;
        }
        const uint8_t* pEnd = nullptr;
        const uint8_t* p = reader.PeekBytes(pEnd);
        if (!p)
            return;                           // the end of the input
        if (static_cast<size_t>(pEnd - p) > nMaxSpan)
            pEnd = p + nMaxSpan;
        uint8_t* pOutEnd = nullptr;
        uint8_t* pOut = writer.GetRoom(pOutEnd, nRoom + nStretch);
        if (!pOut)                            // the writer failed: the rest as the slow path has it
        {
            CopyCodes(reader, writer, st);
            return;
        }
        const uint8_t* pStop = ShortenToRoom(p, pEnd, pOut, pOutEnd, nRoom, TEncoder::MAX_BYTES);
        bool bStep = false;
        int64_t nColumn = st.m_nColumn;       // in registers while the span lasts
        bool bRunOpen = st.m_Run.IsOpen();
        while (p < pStop)
        {
            const uint8_t* pAt = p;
            uint16_t u = 0;
            int64_t nPlain = 0;
            for (;;)
            {
                pAt = p;
                if (p >= pStop || !decoder.Next(p, pEnd, u))
                {
                    bStep = p < pStop;
                    break;
                }
                if (u < 32)
                    break;
                if (TEncoder::SURROGATES_BY_CALL && (u & 0xF800) == 0xD800)
                {
                    p = pAt;
                    bStep = true;
                    break;
                }
                encoder.Put(u, pOut);
                ++nPlain;
            }
            if (nPlain > 0)
            {
                nColumn += nPlain;
                if (bRunOpen)
                {
                    st.m_Run.Reset();
                    bRunOpen = false;
                }
            }
            if (bStep || p == pAt)
                break;
            PutControl(u, st, nColumn, bRunOpen, nTab, encoder, lineEnd, pOut);
            pStop = ShortenToRoom(p, pStop, pOut, pOutEnd, nRoom, TEncoder::MAX_BYTES);
        }
        st.m_nColumn = nColumn;
        reader.SkipTo(p);
        writer.PutTo(pOut);
        if (bStep && !StepOneCode(reader, writer, st))
            return;
    }
}

// One byte per character: the table path; any other decoder: the general one.
template <class TReader, class TDecoder, class TEncoder>
void CopyWith(TReader& reader, CWinFile& writer, CWinState& st, const TDecoder& decoder,
              const TEncoder& encoder, const CLineEnd& lineEnd)
{
    CopyBlocks(reader, writer, st, decoder, encoder, lineEnd);
}

template <class TReader, class TEncoder>
void CopyWith(TReader& reader, CWinFile& writer, CWinState& st, const CByteDecoder& decoder,
              const TEncoder& encoder, const CLineEnd& lineEnd)
{
    CopyByteTable(reader, writer, st, decoder.m_pTable, encoder, lineEnd);
}

template <class TReader, class TDecoder>
bool CopyWithDecoder(TReader& reader, CWinFile& writer, CWinState& st, const TDecoder& decoder)
{
    const bool bCrLf = writer.WritesCrLf();
    if (const uint8_t* pTable = writer.GetCharTable())
    {
        const CLineEnd lineEnd = bCrLf ? CLineEnd{{13, 10}, 2} : CLineEnd{{pTable[10]}, 1};
        CopyWith(reader, writer, st, decoder, CByteEncoder{pTable}, lineEnd);
    }
    else if (writer.GetEncoding() == ENC_UTF8)
        CopyWith(reader, writer, st, decoder, CUtf8Encoder{},
                 bCrLf ? CLineEnd{{13, 10}, 2} : CLineEnd{{10}, 1});
    else if (writer.GetEncoding() == ENC_UTF16LE)
        CopyWith(reader, writer, st, decoder, CUtf16Encoder{},
                 bCrLf ? CLineEnd{{13, 0, 10, 0}, 4} : CLineEnd{{10, 0}, 2});
    else
        return false;
    return true;
}

// The block path for a Windows text or BK editor reader and a Windows text writer; false for
// any other pair of streams (and when the block path is off), which the caller copies code by
// code.
template <class TReader, class TWriter>
bool CopyInBlocks(TReader&, TWriter&, CWinState&)
{
    return false;
}

inline bool CopyInBlocks(CBKFile& reader, CWinFile& writer, CWinState& st)
{
    return BlockCopySettings().m_bEnabled
           && CopyWithDecoder(reader, writer, st, CByteDecoder{g_BKConversion.GetToUnicodeTable()});
}

inline bool CopyInBlocks(CWinFile& reader, CWinFile& writer, CWinState& st)
{
    if (!BlockCopySettings().m_bEnabled)
        return false;
    if (const uint16_t* pTable = reader.GetByteTable())
        return CopyWithDecoder(reader, writer, st, CByteDecoder{pTable});
    if (reader.GetEncoding() == ENC_UTF8)
        return CopyWithDecoder(reader, writer, st, CUtf8Decoder{});
    if (reader.GetEncoding() == ENC_UTF16LE)
        return CopyWithDecoder(reader, writer, st, CUtf16Decoder{});
    return false;
}
