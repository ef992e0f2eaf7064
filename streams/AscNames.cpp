// streams/AscNames.cpp: base, header and chunk names of a BASIC ASC set.
#include "streams/AscNames.h"

#include <cstdio>

namespace {
constexpr size_t BASE_CHARS = 6;
constexpr char FILE_SUFFIX[] = ".bin";      // of the header and of every chunk
constexpr char CHUNK_MARK[] = " #";        // between the base and a chunk's number

// Where the last path component of strName begins.
size_t LastComponent(const CFileName& strName)
{
    const size_t nSlash = strName.rfind('/');
    return nSlash == CFileName::npos ? 0 : nSlash + 1;
}

bool IsTrail(const CFileName& str, size_t nPos, uint8_t nLow = 0x80, uint8_t nHigh = 0xBF)
{
    if (nPos >= str.size())
        return false;
    const uint8_t b = static_cast<uint8_t>(str[nPos]);
    return b >= nLow && b <= nHigh;
}

// The length of the well-formed UTF-8 sequence at nPos, or 1 for a byte that starts none.
//  lead      second byte   more     lead      second byte   more
//  C2..DF    80..BF        -        F0        90..BF        2
//  E0        A0..BF        1        F1..F3    80..BF        2
//  E1..EC    80..BF        1        F4        80..8F        2
//  ED        80..9F        1        (C0, C1, F5..FF and lone trail bytes start none)
//  EE..EF    80..BF        1
size_t CharLength(const CFileName& str, size_t nPos)
{
    const uint8_t b = static_cast<uint8_t>(str[nPos]);
    size_t nLength = 1;
    uint8_t nLow = 0x80, nHigh = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
        nLength = 2;
    else if (b >= 0xE0 && b <= 0xEF)
    {
        nLength = 3;
        if (b == 0xE0) nLow = 0xA0;
        if (b == 0xED) nHigh = 0x9F;
    }
    else if (b >= 0xF0 && b <= 0xF4)
    {
        nLength = 4;
        if (b == 0xF0) nLow = 0x90;
        if (b == 0xF4) nHigh = 0x8F;
    }
    if (nLength == 1 || !IsTrail(str, nPos + 1, nLow, nHigh))
        return 1;
    for (size_t i = 2; i < nLength; ++i)
        if (!IsTrail(str, nPos + i))
            return 1;
    return nLength;
}
} // namespace

CFileName MakeAscWriterBase(const CFileName& strName)
{
    size_t nPos = LastComponent(strName);
    CFileName strBase = strName.substr(0, nPos);
    size_t nChars = 0;
    for (; nChars < BASE_CHARS && nPos < strName.size() && strName[nPos] != '.'; ++nChars)
    {
        const size_t nLength = CharLength(strName, nPos);
        strBase.append(strName, nPos, nLength);
        nPos += nLength;
    }
    strBase.append(BASE_CHARS - nChars, ' ');
    return strBase + ".ASC";
}

bool MakeAscReaderBase(const CFileName& strHeader, CFileName& strBase)
{
    const size_t nDot = strHeader.rfind('.');
    // A '.' of a directory leaves a '/' in the part compared, so it never passes.
    if (nDot == CFileName::npos || strHeader.compare(nDot, CFileName::npos, FILE_SUFFIX) != 0)
        return false;
    strBase = strHeader.substr(0, nDot);
    return true;
}

CFileName MakeAscHeaderName(const CFileName& strBase) { return strBase + FILE_SUFFIX; }

CFileName MakeAscChunkName(const CFileName& strBase, int nChunk)
{
    char szNumber[16];
    snprintf(szNumber, sizeof szNumber, "%03d", nChunk);
    return strBase + CHUNK_MARK + szNumber + FILE_SUFFIX;
}

bool IsAscSetFile(const CFileName& strPath, const CFileName& strBase)
{
    if (strPath.compare(0, strBase.size(), strBase) != 0)
        return false;
    const CFileName strRest = strPath.substr(strBase.size());
    if (strRest == FILE_SUFFIX)
        return true;
    const size_t nMark = sizeof(CHUNK_MARK) - 1, nSuffix = sizeof(FILE_SUFFIX) - 1;
    if (strRest.size() < nMark + 1 + nSuffix || strRest.compare(0, nMark, CHUNK_MARK) != 0
        || strRest.compare(strRest.size() - nSuffix, nSuffix, FILE_SUFFIX) != 0)
        return false;
    for (size_t i = nMark; i + nSuffix < strRest.size(); ++i)
        if (strRest[i] < '0' || strRest[i] > '9')
            return false;
    return true;
}

std::vector<CFileName> AscSetBasesOf(const CFileName& strPath)
{
    std::vector<CFileName> bases;
    const size_t nSuffix = sizeof(FILE_SUFFIX) - 1, nMark = sizeof(CHUNK_MARK) - 1;
    if (strPath.size() < nSuffix || strPath.compare(strPath.size() - nSuffix, nSuffix, FILE_SUFFIX) != 0)
        return bases;
    const size_t nEnd = strPath.size() - nSuffix;
    bases.push_back(strPath.substr(0, nEnd));   // the header of that base
    size_t nDigits = nEnd;
    while (nDigits > 0 && strPath[nDigits - 1] >= '0' && strPath[nDigits - 1] <= '9')
        --nDigits;
    if (nDigits < nEnd && nDigits >= nMark && strPath.compare(nDigits - nMark, nMark, CHUNK_MARK) == 0)
        bases.push_back(strPath.substr(0, nDigits - nMark));   // a chunk of that one
    return bases;
}
