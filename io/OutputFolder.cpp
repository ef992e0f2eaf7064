// io/OutputFolder.cpp: an output's folder, opened once, and the rule for a final link.
#include "io/OutputFolder.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The link strLast in the folder fdParent, followed when its owner may be trusted with it.
int OpenTrustedLink(int fdParent, const CFileName& strLast)
{
    struct stat link, again, parent;
    char szTarget[PATH_MAX];
    if (fstatat(fdParent, strLast.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || fstat(fdParent, &parent) != 0)
        return -1;
    if (!S_ISLNK(link.st_mode) || (link.st_uid != geteuid() && link.st_uid != parent.st_uid))
    {
        errno = S_ISLNK(link.st_mode) ? EACCES : ENOTDIR;
        return -1;
    }
    // A link's target never changes: the same link before and after the read is the one trusted.
    const ssize_t n = readlinkat(fdParent, strLast.c_str(), szTarget, sizeof(szTarget) - 1);
    if (n <= 0 || fstatat(fdParent, strLast.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0
        || again.st_ino != link.st_ino || again.st_dev != link.st_dev)
    {
        errno = n <= 0 ? errno : EAGAIN;
        return -1;
    }
    szTarget[n] = '\0';
    return openat(fdParent, szTarget, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}
} // namespace

void SplitPath(const CFileName& strPath, CFileName& strFolder, CFileName& strLast)
{
    const size_t nSlash = strPath.rfind('/');
    if (nSlash == CFileName::npos)
    {
        strFolder = ".";
        strLast = strPath;
        return;
    }
    size_t nEnd = nSlash;   // "a//b": the folder is "a"
    while (nEnd > 0 && strPath[nEnd - 1] == '/')
        --nEnd;
    strFolder = nEnd == 0 ? CFileName("/") : strPath.substr(0, nEnd);
    strLast = strPath.substr(nSlash + 1);
}

int OpenOutputFolder(const CFileName& strFolder)
{
    CFileName strName = strFolder;
    while (strName.size() > 1 && strName.back() == '/')   // a final '/' would follow a link
        strName.pop_back();
    const int fd = open(strName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR))   // a final link gives either
        return fd;
    CFileName strParent, strLast;
    SplitPath(strName, strParent, strLast);
    const int fdParent = open(strParent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdParent < 0)
        return -1;
    const int fdLink = OpenTrustedLink(fdParent, strLast);
    const int nError = errno;
    close(fdParent);
    errno = nError;
    return fdLink;
}

bool COutputFolder::OpenFor(const CFileName& strPath, CFileName& strLast)
{
    Close();
    CFileName strFolder;
    SplitPath(strPath, strFolder, strLast);
    if (strLast.empty())
    {
        errno = EISDIR;
        return false;
    }
    m_fd = OpenOutputFolder(strFolder);
    return m_fd >= 0;
}

void COutputFolder::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}
