// convert/BKBlockCopy.h: the block path of the BK editor writers (Edasp and Vortex) for a
// Windows text reader of one byte per character. After a character has gone the per-code way,
// the scanner holds nothing and no blanks wait, and so it stays over every further character
// and over a single space between two characters, which both editors write as one byte (32 in
// Edasp, the run byte 1 in Vortex). Such stretches go from the reader's buffer into the
// writer's through one table (64 bytes a step in the AVX-512 kernel, where there is one); any
// other code, and the first after it, goes the per-code way.
#pragma once
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "charset/BKCharset.h"
#include "convert/BlockCodecs.h"
#include "simd/Kernels.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"

// CopyToBKInBlocks' loop.
template <class TOnCode>
void CopyByteStretches(CWinFile& reader, CBKFile& writer, uint8_t nSingleBlank, int64_t& nColumn,
                       uint16_t& chLast, TOnCode& onCode)
{
    // The BK byte of each reader byte whose code is a character; NOT_PLAIN for 0, 9, 10, 13,
    // the space and a character that the BK set lacks.
    constexpr uint16_t NOT_PLAIN = 0x100;
    const uint16_t* pByteTable = reader.GetByteTable();
    uint16_t aOut[256];
    for (int b = 0; b < 256; ++b)
    {
        const uint16_t u = pByteTable[b];
        const uint8_t o = UnicodeToBK(u);
        // A character the set lacks goes the per-code way too, where the writer counts it.
        aOut[b] = u == 0 || u == 9 || u == 10 || u == 13 || u == ' ' || o == ' ' ? NOT_PLAIN : o;
    }
    CBKKernelTables kernel;
    if (BlockCopySettings().m_bVectors && HasBKKernel())
    {
        for (int b = 0; b < 256; ++b)
        {
            kernel.m_aOut[b] = static_cast<uint8_t>(aOut[b]);
            kernel.m_aPlain[b] = aOut[b] != NOT_PLAIN ? 0xFF : 0;
        }
        kernel.m_nSingleBlank = nSingleBlank;
        kernel.m_bOn = pByteTable[' '] == ' ';
    }
    const size_t nMaxSpan = BlockCopySettings().m_nMaxSpan;
    bool bAfterCharacter = false;
    bool bRoom = true;                            // false once the writer has failed
    for (;;)
    {
        if (bAfterCharacter)
        {
            const uint8_t* pEnd = nullptr;
            const uint8_t* p = reader.PeekBytes(pEnd);
            if (!p)
                return;                           // the end of the input
            uint8_t* pOutEnd = nullptr;
            uint8_t* pOut = writer.GetRoom(pOutEnd, 4096);
            if (!pOut)                            // the writer failed: the rest code by code
                bRoom = false;
            else
            {
                // One output byte an input byte: the span no longer than the room.
                const size_t nSpan = std::min({static_cast<size_t>(pEnd - p), nMaxSpan,
                                               static_cast<size_t>(pOutEnd - pOut)});
                const uint8_t* const pStart = p;
                const uint8_t* const pStop = p + nSpan;
                // The kernel for the bulk; where it stops, a few bytes here, then the kernel again.
                bool bOther = false;              // at a byte that is no part of a stretch
                while (p < pStop && !bOther)
                {
                    if (kernel.m_bOn)
                    {
                        uint8_t* pKernelOut = pOut;   // pOut's address kept to itself: in a register
                        p += RunBKKernel(kernel, p, static_cast<size_t>(pStop - p), pKernelOut);
                        pOut = pKernelOut;
                        if (p == pStop)
                            break;
                    }
                    const uint8_t* const pPlainStop = kernel.m_bOn && pStop - p > KERNEL_STEP ? p + KERNEL_STEP : pStop;
                    while (p < pPlainStop)
                    {
                        const uint16_t o = aOut[*p];
                        if (o != NOT_PLAIN)
                        {
                            *pOut++ = static_cast<uint8_t>(o);
                            ++p;
                        }
                        else if (pByteTable[*p] == ' ' && pStop - p >= 2 && aOut[p[1]] != NOT_PLAIN)
                        {
                            *pOut++ = nSingleBlank;
                            *pOut++ = static_cast<uint8_t>(aOut[p[1]]);
                            p += 2;
                        }
                        else
                        {
                            bOther = true;
                            break;
                        }
                    }
                }
                if (p != pStart)
                {
                    nColumn += p - pStart;
                    chLast = pByteTable[p[-1]];
                }
                reader.SkipTo(p);
                writer.PutTo(pOut);
                if (p == pStop)
                    continue;                     // the next span: still after a character
            }
        }
        const uint16_t ch = reader.ReadChar();
        if (reader.IsEOF())
            return;
        bAfterCharacter = onCode(ch) && bRoom;
    }
}

// Copies the reader to the writer: stretches of characters and single spaces here, advancing
// nColumn and leaving in chLast the last character of each; every other code through
// onCode(ch), which takes it the per-code way and says whether it was a character. False, with
// nothing read, for any other pair of typed streams and with the block path off.
template <class TReader, class TWriter, class TOnCode>
bool CopyToBKInBlocks(TReader& reader, TWriter& writer, uint8_t nSingleBlank, int64_t& nColumn,
                      uint16_t& chLast, TOnCode&& onCode)
{
    if constexpr (!std::is_same_v<TReader, CWinFile> || !std::is_same_v<TWriter, CBKFile>)
        return false;
    else
    {
        if (!BlockCopySettings().m_bEnabled || reader.GetByteTable() == nullptr)
            return false;
        CopyByteStretches(reader, writer, nSingleBlank, nColumn, chLast, onCode);
        return true;
    }
}
