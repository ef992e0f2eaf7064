// tests/support/AscSetBytes.cpp: building and reading the files of a BASIC ASC set.
#include "support/AscSetBytes.h"

#include <cstdio>

#include "support/FileBytes.h"

// Builds the files of a BASIC ASC set from plain text and reads them back. AscSetData lays out the
// data, WriteRawAscSet cuts it into headed chunk files, and ReadAscChunkData strips the heads and
// joins the data again.
std::string AscChunk(const std::string& strData) { return g_strAscChunkHead + strData; }

std::string AscFullChunk(const std::string& strData)
{
    // strData must not be longer than 256 bytes, or the unsigned difference wraps to a huge count.
    return AscChunk(strData) + std::string(ASC_CHUNK_DATA - strData.size(), ' ');
}

std::string AscSetData(const std::string& strText)
{
    const std::string str = strText + ASC_END_BYTE;
    // The outer modulo gives no padding to a whole chunk: 255 characters and the end byte need 0
    // spaces, 256 characters need 255.
    return str + std::string((ASC_CHUNK_DATA - str.size() % ASC_CHUNK_DATA) % ASC_CHUNK_DATA, ' ');
}

std::string AscChunkName(const std::string& strBase, int nChunk)
{
    char szNumber[32];
    std::snprintf(szNumber, sizeof szNumber, " #%03d.bin", nChunk);
    return strBase + szNumber;
}

void WriteRawAscSet(const std::string& strBase, const std::string& strData)
{
    WriteFileBytes(strBase + ".bin", g_strAscHeader);
    for (size_t i = 0; i * ASC_CHUNK_DATA < strData.size(); ++i)
        WriteFileBytes(AscChunkName(strBase, static_cast<int>(i)),
                       AscChunk(strData.substr(i * ASC_CHUNK_DATA, ASC_CHUNK_DATA)));
}

bool ReadAscChunkData(const std::string& strBase, std::string& strData, int& nChunks)
{
    strData.clear();
    nChunks = 0;
    for (std::string strChunk; FileExists(AscChunkName(strBase, nChunks)); ++nChunks)
    {
        // Returning here skips the increment, so nChunks keeps the number of the failing chunk and
        // strData the data before it.
        if (!ReadFileBytes(AscChunkName(strBase, nChunks), strChunk)
            || strChunk.size() != g_strAscChunkHead.size() + ASC_CHUNK_DATA
            || strChunk.compare(0, g_strAscChunkHead.size(), g_strAscChunkHead) != 0)
            return false;
        strData.append(strChunk, g_strAscChunkHead.size(), ASC_CHUNK_DATA);
    }
    return true;
}
