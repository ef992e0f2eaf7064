// streams/AscSetOutput.cpp: temporary files of a BASIC ASC set and their renaming as a whole.
#include "streams/AscSetOutput.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/BaseFile.h"
#include "io/OutputFile.h"
#include "io/SystemCalls.h"
#include "streams/AscNames.h"

namespace {
constexpr int TEMP_TRIES = 100;

std::string Why(int nError)
{
    if (nError == EISDIR || nError == ENOTEMPTY || nError == EEXIST)
        return "is a directory";
    return ErrnoText(nError);
}

std::string ChunkFailed(long nChunk, const std::string& strWhy)
{ return "chunk " + std::to_string(nChunk) + " could not be written: " + strWhy; }

std::string HeaderFailed(const std::string& strWhy) { return "header file could not be written: " + strWhy; }

// The folder's lock, held while it lives: one run at a time renames a set in a folder.
class CFolderLock
{
public:
    explicit CFolderLock(int fd) : m_fd(fd)
    {
        while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR)
            ;
    }
    ~CFolderLock() { flock(m_fd, LOCK_UN); }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

private:
    int m_fd;
};
} // namespace

int CAscSetOutput::CreateHeader(const CFileName& strBase)
{
    Discard();
    if (!m_Folder.OpenFor(strBase, m_strBase))
        return -1;
    struct stat st;
    if (fstatat(m_Folder.Fd(), MakeAscHeaderName(m_strBase).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(st.st_mode))
    {
        Forget();
        errno = EISDIR;
        return -1;
    }
    // Registered before it is created: a signal in between finds nothing to remove.
    for (int nTry = 0; nTry < TEMP_TRIES; ++nTry)
    {
        m_Key = MakeSetKey();
        m_nChunks = 0;
        m_nSlot = RegisterTemporarySet(m_Folder.Fd(), m_strBase, m_Key);
        const int fd = m_nSlot >= 0 ? CreateTemporaryFile(m_Folder.Fd(), Temp(-1)) : -1;
        if (fd >= 0)
            return fd;
        const int nError = errno;
        ReleaseTemporarySlot(m_nSlot);
        m_nSlot = -1;
        if (nError != EEXIST)
        {
            Forget();
            errno = nError;
            return -1;
        }
    }
    Forget();
    return -1;
}

int CAscSetOutput::CreateChunk()
{
    if (!IsPending())
    {
        errno = EBADF;
        return -1;
    }
    const long nChunk = m_nChunks;
    SetTemporarySetCount(m_nSlot, nChunk + 1);   // known before it exists: removable at once
    const int fd = CreateTemporaryFile(m_Folder.Fd(), Temp(nChunk));
    if (fd >= 0)
        m_nChunks = nChunk + 1;
    else
        SetTemporarySetCount(m_nSlot, nChunk);
    return fd;
}

// Every name is checked before the first rename, so a name taken by a directory or by a file
// being read leaves the old set as it was. Each file gets its mode here, just before the renames.
std::string CAscSetOutput::PrepareNames()
{
    const uid_t nOwner = RunningUser();
    for (long k = -1; k < m_nChunks; ++k)
    {
        const CFileName strFinal = k < 0 ? MakeAscHeaderName(m_strBase) : MakeAscChunkName(m_strBase, static_cast<int>(k));
        struct stat st;
        const bool bExists = fstatat(m_Folder.Fd(), strFinal.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        std::string strWhy;
        if (bExists && S_ISDIR(st.st_mode))
            strWhy = "is a directory";
        else if (bExists && CBaseFile::IsBeingRead(m_Folder.Fd(), strFinal))
            strWhy = "would replace a file being read";
        if (!strWhy.empty())
            return k < 0 ? HeaderFailed(strWhy) : ChunkFailed(k, strWhy);
        const mode_t nMode = FinalModeOf(bExists ? &st : nullptr, nOwner);
        if (nMode != CreatedMode())
            (void)SetModeOf(m_Folder.Fd(), Temp(k), nMode);   // best effort: it stays narrower
    }
    return std::string();
}

std::string CAscSetOutput::PutInPlace()
{
    const int fd = m_Folder.Fd();
    CFolderLock lock(fd);   // taken before the signals are held: a run that waits can be interrupted
    CSignalsHeld held;      // a set half renamed would be neither the old one nor the new one
    const CFileName strFirst = MakeAscChunkName(m_strBase, 0);
    if (m_nChunks > 0 && unlinkat(fd, strFirst.c_str(), 0) != 0 && errno != ENOENT)
        return ChunkFailed(0, Why(errno));
    for (long k = 1; k < m_nChunks; ++k)
        if (renameat(fd, Temp(k).c_str(), fd, MakeAscChunkName(m_strBase, static_cast<int>(k)).c_str()) != 0)
            return ChunkFailed(k, Why(errno));
    // What is left of an earlier, longer set: its chunks up to the first number missing.
    for (long k = m_nChunks;; ++k)
    {
        const CFileName strStale = MakeAscChunkName(m_strBase, static_cast<int>(k));
        struct stat st;
        if (fstatat(fd, strStale.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)
            || CBaseFile::IsBeingRead(fd, strStale) || unlinkat(fd, strStale.c_str(), 0) != 0)
            break;
    }
    if (m_nChunks > 0 && renameat(fd, Temp(0).c_str(), fd, strFirst.c_str()) != 0)
        return ChunkFailed(0, Why(errno));
    if (renameat(fd, Temp(-1).c_str(), fd, MakeAscHeaderName(m_strBase).c_str()) != 0)
        return HeaderFailed(Why(errno));
    return std::string();
}

bool CAscSetOutput::Commit(std::string& strReason)
{
    if (!IsPending())
        return true;
    strReason = PrepareNames();
    if (strReason.empty())
        strReason = PutInPlace();
    if (!strReason.empty())
    {
        Discard();
        return false;
    }
    Forget();
    return true;
}

void CAscSetOutput::Discard()
{
    if (!IsPending())
        return;
    const int nError = errno;
    for (long k = -1; k < m_nChunks; ++k)
        unlinkat(m_Folder.Fd(), Temp(k).c_str(), 0);
    Forget();
    errno = nError;
}

void CAscSetOutput::Forget()
{
    ReleaseTemporarySlot(m_nSlot);
    m_nSlot = -1;
    m_nChunks = 0;
    m_Folder.Close();
}
