// io/OutputFile.cpp: a single output's temporary file, its mode, and its rename.
#include "io/OutputFile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int TEMP_TRIES = 100;

// The mode a plain create gives: 0666 less the umask, read once.
mode_t DefaultMode()
{
    static const mode_t s_nMode = []
    {
        const mode_t nMask = umask(0);
        umask(nMask);
        return static_cast<mode_t>(0666 & ~nMask);
    }();
    return s_nMode;
}
} // namespace

mode_t CreatedMode() { return TEMP_MODE & DefaultMode(); }   // TEMP_MODE lies within 0666

mode_t FinalModeOf(const struct stat* pOld, uid_t nNewOwner)
{
    if (pOld && S_ISREG(pOld->st_mode) && pOld->st_uid == nNewOwner)
        return pOld->st_mode & 0777;
    return DefaultMode();
}

int CreateTemporaryFile(int fdFolder, const CFileName& strTemp)
{
    return openat(fdFolder, strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, TEMP_MODE);
}

bool SetModeOf(int fdFolder, const CFileName& strName, mode_t nMode)
{
    const int fd = openat(fdFolder, strName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bSet = fchmod(fd, nMode) == 0;
    const int nError = errno;
    close(fd);
    errno = nError;
    return bSet;
}

int COutputFile::Create(const CFileName& strFinal, bool& bExists)
{
    Discard();
    bExists = false;
    if (!m_Folder.OpenFor(strFinal, m_strFinal))
        return -1;
    struct stat st;
    bExists = fstatat(m_Folder.Fd(), m_strFinal.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (bExists && S_ISDIR(st.st_mode))
    {
        m_Folder.Close();
        errno = EISDIR;
        return -1;
    }
    if (bExists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))   // no name to replace: in place
    {
        const int fd = openat(m_Folder.Fd(), m_strFinal.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const int nError = errno;
        m_Folder.Close();
        errno = nError;
        return fd;
    }
    m_bReplacing = bExists;
    if (bExists)
        m_Old = st;
    // Registered before it is created: a signal in between finds nothing to remove.
    for (int nTry = 0; nTry < TEMP_TRIES; ++nTry)
    {
        const CFileName strTemp = MakeTemporaryName(m_strFinal);
        const int nSlot = RegisterTemporaryFile(m_Folder.Fd(), strTemp);
        const int fd = nSlot >= 0 ? CreateTemporaryFile(m_Folder.Fd(), strTemp) : -1;
        if (fd >= 0)
        {
            m_strTemp = strTemp;
            m_nSlot = nSlot;
            return fd;
        }
        const int nError = errno;
        ReleaseTemporarySlot(nSlot);
        if (nError != EEXIST)
        {
            m_Folder.Close();
            errno = nError;
            return -1;
        }
    }
    m_Folder.Close();
    return -1;
}

// Best effort: the content is what matters, and a mode not set stays the narrower TEMP_MODE.
// A final mode that the file has from its creation (an own 0600 file kept, a umask of 077)
// needs no call.
void COutputFile::SetOwnerAndMode(int fd)
{
    uid_t nOwner = RunningUser();
    if (m_bKeepOwner && m_bReplacing)
    {
        if (fchown(fd, m_Old.st_uid, m_Old.st_gid) == 0)
            nOwner = m_Old.st_uid;
        else
            (void)(fchown(fd, static_cast<uid_t>(-1), m_Old.st_gid) == 0);   // the group alone, if that
    }
    const mode_t nMode = FinalModeOf(m_bReplacing ? &m_Old : nullptr, nOwner);
    if (nMode != CreatedMode())
        (void)(fchmod(fd, nMode) == 0);
    m_bModeSet = true;
}

bool COutputFile::CloseWritten(int fd)
{
    if (IsPending() && !m_bModeSet)
        SetOwnerAndMode(fd);
    return close(fd) == 0;
}

bool COutputFile::Commit()
{
    if (!IsPending())
        return true;
    const mode_t nMode = FinalModeOf(m_bReplacing ? &m_Old : nullptr, RunningUser());
    if (!m_bModeSet && nMode != CreatedMode())
        (void)SetModeOf(m_Folder.Fd(), m_strTemp, nMode);
    if (renameat(m_Folder.Fd(), m_strTemp.c_str(), m_Folder.Fd(), m_strFinal.c_str()) != 0)
    {
        const int nError = errno == ENOTEMPTY || errno == EEXIST ? EISDIR : errno;
        Discard();
        errno = nError;
        return false;
    }
    Forget();
    return true;
}

void COutputFile::Discard()
{
    if (!IsPending())
        return;
    const int nError = errno;
    unlinkat(m_Folder.Fd(), m_strTemp.c_str(), 0);
    Forget();
    errno = nError;
}

void COutputFile::Forget()
{
    ReleaseTemporarySlot(m_nSlot);
    m_nSlot = -1;
    m_strTemp.clear();
    m_bModeSet = false;
    m_bReplacing = false;
    m_Folder.Close();
}
