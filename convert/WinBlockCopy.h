// convert/WinBlockCopy.h: ConvertToWin's block path, for a reader of Windows text or of a BK
// editor file and a Windows text writer. It decodes straight from the reader's buffer and
// encodes straight into the writer's, and keeps every rule of the per-character path
// (convert/WinRules.h): where a decoder declines (a character that is not whole in the span,
// or not the plain case) or the writer holds half a surrogate pair, that one character goes
// through ReadChar and OnCode, and the block path goes on after it.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "charset/BKCharset.h"
#include "convert/BlockCodecs.h"
#include "convert/WinRules.h"
#include "simd/Kernels.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"

inline bool IsMidCharacter(const CWinFile& stream) { return stream.IsMidCharacter(); }
inline bool IsMidCharacter(const CBKFile&) { return false; }

// --keep-controls in a block path: a control code but the tab and the line feed, written as
// itself. A CR waits for the code after it: nNextIsLf (the decoder's NextIsLineFeed after it)
// 1 drops it (CR LF is one line end), 0 writes it, -1 (not in the span) leaves it pending for
// the per-character way (OnCode).
template <class TEncoder>
SKRIB_ALWAYS_INLINE void KeepControl(uint16_t u, CWinState& st, bool& bRunOpen, const TEncoder& encoder,
                                     int nNextIsLf, uint8_t*& pOut)
{
    bRunOpen = false;
    st.m_Run.Reset();
    if (u != 13)
        encoder.PutRaw(u, pOut);
    else if (nNextIsLf < 0)
        st.m_bPendingCr = true;
    else if (nNextIsLf == 0)
        encoder.PutRaw(13, pOut);
}

inline bool IsKeptControl(const CWinState& st, uint16_t u) { return st.m_bKeepControls && u != 9 && u != 10; }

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

// The control codes of the block path (below 32), one code at a time: the rare part of
// CopyBlocks and CopyByteTable, by the table of PutControlCode, as OnCode takes them. Writes at
// most CBlankRun::MAX_BLANKS encoded spaces.
template <class TEncoder>
SKRIB_ALWAYS_INLINE void PutControl(uint16_t u, CWinState& st, int64_t& nColumn, bool& bRunOpen,
                                    int nTab, const TEncoder& encoder, const CLineEnd& lineEnd,
                                    uint8_t*& pOut)
{
    bRunOpen = IsRunCode(u);
    PutControlCode(u, st.m_Run, st.m_bKeepTabs, nTab, nColumn, [&](uint16_t c)
    {
        if (c == 10)
            lineEnd.Put(pOut);
        else
            encoder.Put(c, pOut);
    });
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
// a byte whose character is a control code (below 32), which goes to PutControl, or one that
// the writer lacks, which is counted where it is written.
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
            if (u >= 32 && !encoder.Loses(u))
                encoder.Put(u, p);
            const uint32_t nCount = static_cast<uint32_t>(p - aBytes);
            m_aEntry[b] = nCount << 24 | aBytes[2] << 16 | aBytes[1] << 8 | aBytes[0];
        }
    }
};

// The bytes the block path's own loop takes where a kernel stopped (at a byte it does not
// write: a control code, a character outside its tables) before the kernel tries again:
// KERNEL_STEP, or up to the next control code. A kernel call that took less than pays for it
// (GetKernelPays) doubles that distance, up to KERNEL_STEP_MAX, so that a text that the kernel
// takes only in bits (the short lines and blank runs of a BK file, line ends that it does not
// write) does not pay for a call every few bytes.
constexpr ptrdiff_t KERNEL_STEP_MAX = 1024;

class CKernelPace
{
public:
    // After a kernel call at p that took nTaken bytes (p is past them): where the kernel may
    // try again, p itself when that is after the next control code.
    const uint8_t* Again(const uint8_t* p, const uint8_t* pStop, size_t nTaken)
    {
        if (nTaken >= m_nPays)
        {
            m_nStep = KERNEL_STEP;
            return p;
        }
        m_nStep = m_nStep < KERNEL_STEP_MAX ? 2 * m_nStep : KERNEL_STEP_MAX;
        return pStop - p > m_nStep ? p + m_nStep : pStop;
    }

    // Where the block path's own loop stops from p: KERNEL_STEP on at least, and not before
    // pAgain.
    static const uint8_t* PlainStop(const uint8_t* p, const uint8_t* pStop, const uint8_t* pAgain)
    {
        const ptrdiff_t nPlain = pAgain - p > KERNEL_STEP ? pAgain - p : KERNEL_STEP;
        return pStop - p > nPlain ? p + nPlain : pStop;
    }

private:
    ptrdiff_t m_nStep = KERNEL_STEP;
    size_t m_nPays = GetKernelPays();
};

inline CByteKernelTables::EOutput KernelOutput(const CByteEncoder&) { return CByteKernelTables::OUT_BYTE; }
inline CByteKernelTables::EOutput KernelOutput(const CUtf8Encoder&) { return CByteKernelTables::OUT_UTF8; }
inline CByteKernelTables::EOutput KernelOutput(const CUtf16Encoder&) { return CByteKernelTables::OUT_UTF16; }

// How the kernels may write line ends: 1 when the writer's line end is CR LF (a CR LF pair
// read stays as it is: the CR is written as nothing, the LF as CR LF), 0 when it is LF (an LF
// read stays), -1 otherwise (no line end goes through a kernel). In UTF-16LE each byte is
// followed by 0.
inline int KernelLineEnd(const CLineEnd& lineEnd, bool bWide)
{
    const int nWidth = bWide ? 2 : 1;
    for (int i = 0; i < lineEnd.m_nSize; ++i)
        if (i % nWidth != 0 && lineEnd.m_aBytes[i] != 0)
            return -1;
    if (lineEnd.m_nSize == 2 * nWidth && lineEnd.m_aBytes[0] == 13 && lineEnd.m_aBytes[nWidth] == 10)
        return 1;
    return lineEnd.m_nSize == nWidth && lineEnd.m_aBytes[0] == 10 ? 0 : -1;
}

// The byte kernel's tables from the transcoder's entries; OUT_NONE where the kernel cannot stand
// in for the table: printable ASCII not written as it is, or (in UTF-16LE; in UTF-8 and in one
// byte the kernel stops at them) bytes 80..FF that are control codes or characters the writer
// lacks.
template <class TEncoder>
CByteKernelTables MakeByteKernelTables(const CByteTranscoder& table, const uint16_t* pByteTable,
                                       const TEncoder& encoder, const CLineEnd& lineEnd, bool bKeepControls = false)
{
    CByteKernelTables tables;
    const CByteKernelTables::EOutput nOutput = KernelOutput(encoder);
    const bool bWide = nOutput == CByteKernelTables::OUT_UTF16;
    const uint32_t nWidth = bWide ? 2 : 1;
    for (uint32_t b = 0x20; b < 0x7F; ++b)
        if (table.m_aEntry[b] != (nWidth << 24 | b))
            return tables;
    for (int b = 0x80; b < 0x100; ++b)
    {
        const uint32_t e = table.m_aEntry[b];
        const uint32_t nCount = e >> 24;
        if (nOutput == CByteKernelTables::OUT_UTF8 ? nCount != 2 : nCount != nWidth)
        {
            if (nOutput == CByteKernelTables::OUT_UTF16 || (nOutput == CByteKernelTables::OUT_BYTE && nCount != 0))
                return tables;
            continue;                              // first byte 0: the kernel stops there
        }
        tables.m_aFirst[b - 0x80] = static_cast<uint8_t>(e);
        tables.m_aSecond[b - 0x80] = static_cast<uint8_t>(e >> 8);
    }
    const int nLineEnd = KernelLineEnd(lineEnd, bWide);
    if (nLineEnd < 0 || pByteTable[13] != 13 || pByteTable[10] != 10)
        return tables;
    tables.m_bCrLf = nLineEnd == 1;
    tables.m_bSingleRuns = pByteTable[1] == 1 && pByteTable[' '] == ' ' && !bKeepControls;
    tables.m_bZeroEnds = pByteTable[0] == 0 && !bKeepControls;
    tables.m_bKeepLoneCr = bKeepControls;
    tables.m_nOutput = nOutput;
    return tables;
}

// The UTF-8 kernel's tables for a writer of one byte per character.
inline CUtf8KernelTables MakeUtf8KernelTables(const CByteEncoder& encoder, const CLineEnd& lineEnd,
                                              bool bKeepControls = false)
{
    CUtf8KernelTables tables;
    tables.m_bKeepLoneCr = bKeepControls;
    for (int b = 0x20; b < 0x7F; ++b)
        if (encoder.m_pTable[b] != b)
            return tables;
    for (int i = 0; i < 128; ++i)   // 0 where the writer lacks the letter: the kernel stops
        tables.m_aCyrillic[i] = encoder.Loses(static_cast<uint16_t>(0x400 + i)) ? 0 : encoder.m_pTable[0x400 + i];
    const int nLineEnd = KernelLineEnd(lineEnd, false);
    tables.m_bCrLf = nLineEnd == 1;
    tables.m_bOn = nLineEnd >= 0;
    return tables;
}

// The Unicode kernel's mode for a decoder and an encoder: UTF-16LE into UTF-8 or UTF-8 into
// UTF-16LE, OFF for any other pair.
template <class TDecoder, class TEncoder>
CUnicodeKernelTables MakeUnicodeKernelTables(const CLineEnd& lineEnd, bool bKeepControls = false)
{
    CUnicodeKernelTables tables;
    tables.m_bKeepLoneCr = bKeepControls;
    int nLineEnd = -1;
    if constexpr (std::is_same_v<TDecoder, CUtf16Decoder> && std::is_same_v<TEncoder, CUtf8Encoder>)
    {
        nLineEnd = KernelLineEnd(lineEnd, false);
        tables.m_nMode = CUnicodeKernelTables::UTF16_TO_UTF8;
    }
    if constexpr (std::is_same_v<TDecoder, CUtf8Decoder> && std::is_same_v<TEncoder, CUtf16Encoder>)
    {
        nLineEnd = KernelLineEnd(lineEnd, true);
        tables.m_nMode = CUnicodeKernelTables::UTF8_TO_UTF16;
    }
    if (nLineEnd < 0)
        tables.m_nMode = CUnicodeKernelTables::OFF;
    tables.m_bCrLf = nLineEnd == 1;
    return tables;
}

template <class TReader, class TEncoder>
void CopyByteTable(TReader& reader, CWinFile& writer, CWinState& st, const uint16_t* pByteTable,
                   const TEncoder& encoder, const CLineEnd& lineEnd)
{
    const CByteTranscoder table(pByteTable, encoder);
    CByteKernelTables kernel;
    if (BlockCopySettings().m_bVectors && HasVectorKernels())
        kernel = MakeByteKernelTables(table, pByteTable, encoder, lineEnd, st.m_bKeepControls);
    const bool bKernel = kernel.m_nOutput != CByteKernelTables::OUT_NONE;
    const int nTab = reader.GetTab();
    // Room for the most that one control code writes (a run of blanks), the 4-byte stores of
    // the table, and a good stretch of plain bytes, so that every round makes headway.
    const ptrdiff_t nRoom = CBlankRun::MAX_BLANKS * TEncoder::MAX_BYTES + 4;
    const ptrdiff_t nStretch = 4096 * TEncoder::MAX_BYTES;
    const size_t nMaxSpan = BlockCopySettings().m_nMaxSpan;
    CKernelPace pace;
    for (;;)
    {
        if (st.m_bPendingCr)                       // a CR at the end of the last span
        {
            if (!StepOneCode(reader, writer, st))
                return;
            continue;
        }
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
        const uint8_t* pKernelAgain = p;
        while (p < pStop)
        {
            const uint8_t* const pRun = p;
            // Where the kernel stopped, a step of plain bytes here; then the kernel again.
            const uint8_t* pPlainStop = pStop;
            if (bKernel)
            {
                if (p >= pKernelAgain)
                {
                    const size_t nSpan = static_cast<size_t>(pStop - p);
                    // Copies of pOut and nColumn go to the kernel, so that their addresses stay
                    // to themselves and the loop below keeps them in registers.
                    uint8_t* pKernelOut = pOut;
                    int64_t nKernelColumn = nColumn;
                    const size_t nTaken = RunByteKernel(kernel, p, nSpan, pKernelOut, pOutEnd, nKernelColumn);
                    pOut = pKernelOut;
                    nColumn = nKernelColumn;
                    p += nTaken;
                    pStop = ShortenToRoom(p, pStop, pOut, pOutEnd, nRoom, TEncoder::MAX_BYTES);
                    pKernelAgain = pace.Again(p, pStop, nTaken);
                }
                pPlainStop = CKernelPace::PlainStop(p, pStop, pKernelAgain);
            }
            const uint8_t* const pPlain = p;
            for (uint32_t e; p < pPlainStop && (e = table.m_aEntry[*p]) != 0; ++p)
            {
                std::memcpy(pOut, &e, 4);          // the count's byte too, overwritten next
                pOut += e >> 24;
            }
            if (p != pRun)
            {
                nColumn += p - pPlain;
                if (bRunOpen)
                {
                    st.m_Run.Reset();
                    bRunOpen = false;
                }
            }
            if (p < pStop && table.m_aEntry[*p] == 0)
            {
                const uint16_t u = pByteTable[*p];
                if (u >= 32)                       // a character the writer lacks
                {
                    writer.CountLoss(reader.FileOffsetAt(p++));
                    encoder.Put(u, pOut);
                    ++nColumn;
                    if (bRunOpen)
                    {
                        st.m_Run.Reset();
                        bRunOpen = false;
                    }
                }
                else if (IsKeptControl(st, u))
                {
                    ++p;
                    KeepControl(u, st, bRunOpen, encoder, u == 13 ? CByteDecoder{pByteTable}.NextIsLineFeed(p, pEnd) : 0,
                                pOut);
                    if (st.m_bPendingCr)
                        pStop = p;
                }
                else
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
    constexpr bool bUtf8ToBytes = std::is_same_v<TDecoder, CUtf8Decoder> && std::is_same_v<TEncoder, CByteEncoder>;
    CUtf8KernelTables kernel;
    CUnicodeKernelTables unicode;
    if constexpr (bUtf8ToBytes)
    {
        if (BlockCopySettings().m_bVectors && HasUtf8Kernel())
            kernel = MakeUtf8KernelTables(encoder, lineEnd, st.m_bKeepControls);
    }
    else if (BlockCopySettings().m_bVectors && HasVectorKernels())
        unicode = MakeUnicodeKernelTables<TDecoder, TEncoder>(lineEnd, st.m_bKeepControls);
    const bool bKernel = kernel.m_bOn || unicode.m_nMode != CUnicodeKernelTables::OFF;
    CKernelPace pace;
    for (;;)
    {
        if (IsMidCharacter(reader) || writer.IsMidCharacter() || st.m_bPendingCr)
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
        const uint8_t* pKernelAgain = p;
        while (p < pStop)
        {
            // Where the kernel stopped, a step of characters here; then the kernel again.
            const uint8_t* pPlainStop = pStop;
            if (bKernel)
            {
                if (p >= pKernelAgain)
                {
                    const size_t nSpan = static_cast<size_t>(pStop - p);
                    uint8_t* pKernelOut = pOut;   // as in CopyByteTable: copies to the kernel
                    int64_t nKernelColumn = nColumn;
                    const size_t nTaken = bUtf8ToBytes
                        ? RunUtf8Kernel(kernel, p, nSpan, pKernelOut, pOutEnd, nKernelColumn)
                        : RunUnicodeKernel(unicode, p, nSpan, pKernelOut, pOutEnd, nKernelColumn);
                    pOut = pKernelOut;
                    nColumn = nKernelColumn;
                    if (nTaken != 0)
                    {
                        if (bRunOpen)
                        {
                            st.m_Run.Reset();
                            bRunOpen = false;
                        }
                        p += nTaken;
                        pStop = ShortenToRoom(p, pStop, pOut, pOutEnd, nRoom, TEncoder::MAX_BYTES);
                    }
                    pKernelAgain = pace.Again(p, pStop, nTaken);
                }
                pPlainStop = CKernelPace::PlainStop(p, pStop, pKernelAgain);
            }
            const uint8_t* pAt = p;
            uint16_t u = 0;
            int64_t nPlain = 0;
            for (;;)
            {
                pAt = p;
                if (p >= pPlainStop)
                    break;
                if (!decoder.Next(p, pEnd, u))
                {
                    bStep = true;
                    break;
                }
                if (u < 32)
                    break;
                if ((TEncoder::SURROGATES_BY_CALL && (u & 0xF800) == 0xD800) || encoder.Loses(u))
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
            if (bStep)
                break;
            if (p == pAt)                     // at the step's end: the kernel again, or the span's
                continue;
            if (IsKeptControl(st, u))
            {
                KeepControl(u, st, bRunOpen, encoder, u == 13 ? decoder.NextIsLineFeed(p, pEnd) : 0, pOut);
                if (st.m_bPendingCr)
                    break;
                continue;
            }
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
        CopyWith(reader, writer, st, decoder, CByteEncoder{pTable, writer.GetLostByte()}, lineEnd);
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
