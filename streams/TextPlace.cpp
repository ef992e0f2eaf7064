// streams/TextPlace.cpp: a file offset of a reader turned into a line and a column.
#include "streams/TextPlace.h"

#include "detect/Detect.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"

namespace {
// Walks a reader's bytes from the start of its text to a given offset, counting line ends and the
// characters since the last one. The reader's type and encoding first settle where text starts,
// what begins a character and what ends a line.
constexpr size_t PLACE_BLOCK = 64 * 1024;

enum EUnits { UNITS_BYTES, UNITS_UTF8, UNITS_UTF16 };
} // namespace

CTextPlace LocateInReader(const CBaseFile& reader, int64_t nAt)
{
    CTextPlace place;
    EUnits nUnits = UNITS_BYTES;
    bool bZeroEnds = false;
    int64_t nStart = reader.GetDataStart();
    uint8_t aHead[3] = {0, 0, 0};
    const ssize_t nHead = reader.ReadRawAt(0, aHead, sizeof(aHead));
    if (const CWinFile* pWin = dynamic_cast<const CWinFile*>(&reader))
    {
        const int nMark = nHead > 0 ? DetectByteOrderMark(aHead, static_cast<size_t>(nHead)) : ENC_AUTO;
        if (pWin->GetEncoding() == ENC_UTF8)
        {
            nUnits = UNITS_UTF8;
            // A mark is skipped only when the file is read in the mark's own encoding; otherwise
            // its bytes count as text.
            if (nMark == ENC_UTF8)
                nStart = sizeof(UTF8_MARK);
        }
        else if (pWin->GetEncoding() == ENC_UTF16LE)
        {
            nUnits = UNITS_UTF16;
            if (nMark == ENC_UTF16LE)
                nStart = sizeof(UTF16LE_MARK);
        }
    }
    else if (dynamic_cast<const CBKFile*>(&reader))
        bZeroEnds = reader.GetRunFormat() == RUN_VORTEX;
    else
        return place;
    if (nAt < nStart)
        return place;
    int64_t nLine = 1, nColumn = 0;
    uint8_t aBlock[PLACE_BLOCK];
    for (int64_t nPos = nStart; nPos <= nAt;)
    {
        const ssize_t n = reader.ReadRawAt(nPos, aBlock, sizeof(aBlock));
        // Offset past the end, or a failed read: the place stays 0, 0.
        if (n <= 0)
            return place;
        for (ssize_t i = 0; i < n && nPos <= nAt; ++i, ++nPos)
        {
            const uint8_t b = aBlock[i];
            bool bStart = true;                   // the first byte of a character
            // Continuation bytes 80..BF add no column, so an offset inside a sequence gets its
            // lead byte's column.
            if (nUnits == UNITS_UTF8)
                bStart = (b & 0xC0) != 0x80;
            else if (nUnits == UNITS_UTF16)
                bStart = (nPos - nStart) % 2 == 0;
            if (!bStart)
                continue;
            const bool bLineEnd = nUnits == UNITS_UTF16 ? b == 10 && nPos + 1 < nAt && i + 1 < n && aBlock[i + 1] == 0
                                                        : b == 10 || (bZeroEnds && b == 0);
            if (bLineEnd && nPos < nAt)
            {
                ++nLine;
                nColumn = 0;
            }
            else
                ++nColumn;
        }
    }
    place.m_nLine = nLine;
    place.m_nColumn = nColumn;
    return place;
}
