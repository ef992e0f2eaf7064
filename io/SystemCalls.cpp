// io/SystemCalls.cpp: the retried reads and writes, names, and error texts.
#include "io/SystemCalls.h"

#include <cerrno>
#include <cstring>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

ssize_t ReadSome(int fd, uint8_t* pBuffer, ptrdiff_t nSize)
{
    ssize_t n;
    // A signal makes read fail with EINTR only before it has moved a byte, so asking again loses
    // nothing.
    do
        n = read(fd, pBuffer, static_cast<size_t>(nSize));
    while (n < 0 && errno == EINTR);
    return n;
}

ssize_t ReadSomeAt(int fd, uint8_t* pBuffer, ptrdiff_t nSize, int64_t nAt)
{
    ssize_t n;
    do
        n = pread(fd, pBuffer, static_cast<size_t>(nSize), static_cast<off_t>(nAt));
    while (n < 0 && errno == EINTR);
    return n;
}

bool WriteAll(int fd, const uint8_t* pBytes, ptrdiff_t nSize)
{
    // The count may come back short: of 100 bytes with 60 taken, the pointer moves on by 60 and
    // the loop asks for the other 40. An nSize of 0 succeeds without a call.
    while (nSize > 0)
    {
        const ssize_t n = write(fd, pBytes, static_cast<size_t>(nSize));
        if (n < 0 && errno == EINTR)
            continue;
        // write leaves errno alone when it returns 0, so a stale value would be reported without
        // this.
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        pBytes += n;
        nSize -= n;
    }
    return true;
}

bool NameExists(const CFileName& strName)
{
    struct stat st;
    return lstat(strName.c_str(), &st) == 0;
}

bool NameIsDirectory(const CFileName& strName)
{
    struct stat st;
    return lstat(strName.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool LeadsToDirectory(const CFileName& strName)
{
    struct stat st;
    return stat(strName.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int OpenBytesAsFile(const uint8_t* pBytes, size_t nSize, std::string& strReason)
{
    const int fd = memfd_create("skrib-entry", MFD_CLOEXEC);
    // Writing left the offset at the end; without the seek back a reader would find no bytes.
    if (fd >= 0 && WriteAll(fd, pBytes, static_cast<ptrdiff_t>(nSize)) && lseek(fd, 0, SEEK_SET) == 0)
        return fd;
    // Taken before close, which may change errno.
    strReason = ErrnoText(errno);
    if (fd >= 0)
        close(fd);
    return -1;
}

std::string ErrnoText(int nError)
{
    const char* szText = strerrordesc_np(nError);
    return szText ? szText : "error " + std::to_string(nError);
}
