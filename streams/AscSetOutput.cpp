// streams/AscSetOutput.cpp: temporary files of a BASIC ASC set and their renaming as a whole.
#include "streams/AscSetOutput.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "io/BaseFile.h"
#include "io/OutputFile.h"
#include "io/SystemCalls.h"
#include "streams/AscNames.h"

namespace {
// Why a file of the set cannot take the name strFinal, or empty.
std::string Obstacle(const CFileName& strFinal)
{
    if (NameIsDirectory(strFinal))
        return "is a directory";
    if (CBaseFile::IsBeingRead(strFinal))
        return "would replace a file being read";
    return std::string();
}

std::string Why(int nError)
{
    if (nError == EISDIR || nError == ENOTEMPTY || nError == EEXIST)
        return "is a directory";
    return ErrnoText(nError);
}

std::string ChunkFailed(int nChunk, const std::string& strWhy)
{ return "chunk " + std::to_string(nChunk) + " could not be written: " + strWhy; }
} // namespace

int CAscSetOutput::CreateHeader(const CFileName& strBase)
{
    Discard();
    const CFileName strFinal = MakeAscHeaderName(strBase);
    if (NameIsDirectory(strFinal))
    {
        errno = EISDIR;
        return -1;
    }
    const int fd = CreateRegisteredTemporary(strFinal, strBase, true, m_strPrefix, m_nSlot);
    if (fd >= 0)
    {
        m_strBase = strBase;
        m_nChunks = 0;
    }
    return fd;
}

int CAscSetOutput::CreateChunk()
{
    if (!IsPending())
    {
        errno = EBADF;
        return -1;
    }
    const int nChunk = m_nChunks;
    SetTemporarySetCount(m_nSlot, nChunk + 1);   // known before it exists: removable at once
    const int fd = CreateTemporaryFile(ChunkTemp(nChunk), MakeAscChunkName(m_strBase, nChunk));
    if (fd >= 0)
        m_nChunks = nChunk + 1;
    else
        SetTemporarySetCount(m_nSlot, nChunk);
    return fd;
}

// Chunks first, the header last; every name is checked before the first rename, so a name
// taken by a directory leaves the old set as it was.
bool CAscSetOutput::Commit(std::string& strReason)
{
    if (!IsPending())
        return true;
    const std::string strHeader = Obstacle(MakeAscHeaderName(m_strBase));
    if (!strHeader.empty())
        strReason = "header file could not be written: " + strHeader;
    for (int k = 0; k < m_nChunks && strReason.empty(); ++k)
    {
        const std::string strWhy = Obstacle(MakeAscChunkName(m_strBase, k));
        if (!strWhy.empty())
            strReason = ChunkFailed(k, strWhy);
    }
    CSignalsHeld held;   // a set half renamed would be neither the old one nor the new one
    for (int k = 0; k < m_nChunks && strReason.empty(); ++k)
        if (rename(ChunkTemp(k).c_str(), MakeAscChunkName(m_strBase, k).c_str()) != 0)
            strReason = ChunkFailed(k, Why(errno));
    if (strReason.empty() && rename(HeaderTemp().c_str(), MakeAscHeaderName(m_strBase).c_str()) != 0)
        strReason = "header file could not be written: " + Why(errno);
    if (!strReason.empty())
    {
        Discard();
        return false;
    }
    // What is left of an earlier, longer set: its chunks up to the first number missing.
    for (int k = m_nChunks;; ++k)
    {
        const CFileName strStale = MakeAscChunkName(m_strBase, k);
        struct stat st;
        if (lstat(strStale.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || CBaseFile::IsBeingRead(strStale)
            || unlink(strStale.c_str()) != 0)
            break;
    }
    ForgetTemporary(m_nSlot, m_strPrefix);
    return true;
}

void CAscSetOutput::Discard()
{
    if (!IsPending())
        return;
    DiscardTemporary(m_nSlot, m_strPrefix, [this]
    {
        unlink(HeaderTemp().c_str());
        for (int k = 0; k < m_nChunks; ++k)
            unlink(ChunkTemp(k).c_str());
    });
}
