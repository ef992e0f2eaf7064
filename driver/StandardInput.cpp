// driver/StandardInput.cpp: standard input spooled to an unlinked file, in blocks, once.
#include "driver/StandardInput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/SystemCalls.h"

const char g_szStandardStream[] = "-";

namespace {
constexpr ptrdiff_t SPOOL_BLOCK = 128 * 1024;

// All of fdFrom into fdTo; false with errno set.
bool Copy(int fdFrom, int fdTo)
{
    std::unique_ptr<uint8_t[]> pBlock(new uint8_t[SPOOL_BLOCK]);
    for (;;)
    {
        const ssize_t n = ReadSome(fdFrom, pBlock.get(), SPOOL_BLOCK);
        if (n <= 0)
            return n == 0;
        if (!WriteAll(fdTo, pBlock.get(), n))
            return false;
    }
}

// A new file with no name in the temporary directory: gone with the process, whatever ends it.
int CreateUnnamedFile()
{
    const char* szDir = std::getenv("TMPDIR");
    std::string strDir = szDir && *szDir ? szDir : "/tmp";
    const int fd = open(strDir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    std::string strTemplate = strDir + "/skrib-stdin.XXXXXX";   // a file system without O_TMPFILE
    const int fdNamed = mkostemp(strTemplate.data(), O_CLOEXEC);
    if (fdNamed >= 0)
        unlink(strTemplate.c_str());
    return fdNamed;
}
} // namespace

int GetStandardInputFile(std::string& strReason)
{
    static int s_fd = -2;   // not read yet
    static std::string s_strReason;
    if (s_fd == -2)
    {
        struct stat st;
        if (fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) && lseek(STDIN_FILENO, 0, SEEK_CUR) == 0)
            s_fd = STDIN_FILENO;   // a file given as it is, from its start
        else if ((s_fd = CreateUnnamedFile()) < 0)
            s_strReason = "standard input cannot be kept: " + ErrnoText(errno);
        else if (!Copy(STDIN_FILENO, s_fd))
        {
            s_strReason = "standard input could not be read whole: " + ErrnoText(errno);
            close(s_fd);
            s_fd = -1;
        }
    }
    strReason = s_strReason;
    return s_fd;
}
