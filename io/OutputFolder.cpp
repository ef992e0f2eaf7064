// io/OutputFolder.cpp: an output's folder, opened once, and the rule for a final link.
#include "io/OutputFolder.h"

#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The folders opened in this run, the one used last at the end.
constexpr size_t KEPT_FOLDERS = 8;
std::vector<std::pair<CFileName, std::shared_ptr<const CFolderDescriptor>>> g_Folders;

// The link strLast in the folder fdParent, followed when its owner may be trusted with it.
int OpenTrustedLink(int fdParent, const CFileName& strLast)
{
    struct stat link, again, parent;
    char szTarget[PATH_MAX];
    if (fstatat(fdParent, strLast.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || fstat(fdParent, &parent) != 0)
        return -1;
    if (!S_ISLNK(link.st_mode) || (link.st_uid != RunningUser() && link.st_uid != parent.st_uid))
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

uid_t RunningUser()
{
    static const uid_t s_nUser = geteuid();
    return s_nUser;
}

CFolderDescriptor::~CFolderDescriptor() { close(m_fd); }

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
    for (size_t i = g_Folders.size(); i-- > 0;)
        if (g_Folders[i].first == strFolder)
        {
            m_pFolder = g_Folders[i].second;
            if (i + 1 != g_Folders.size())   // the one used last stays longest
            {
                auto entry = std::move(g_Folders[i]);
                g_Folders.erase(g_Folders.begin() + static_cast<ptrdiff_t>(i));
                g_Folders.push_back(std::move(entry));
            }
            return true;
        }
    const int fd = OpenOutputFolder(strFolder);
    if (fd < 0)
        return false;
    m_pFolder = std::make_shared<const CFolderDescriptor>(fd);
    if (g_Folders.size() == KEPT_FOLDERS)   // an output that still holds it keeps it open
        g_Folders.erase(g_Folders.begin());
    g_Folders.emplace_back(strFolder, m_pFolder);
    return true;
}
