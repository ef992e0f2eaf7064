// io/SystemCalls.cpp: the retried reads and writes, names, and error texts.
#include "io/SystemCalls.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

ssize_t ReadSome(int fd, uint8_t* pBuffer, ptrdiff_t nSize)
{
    ssize_t n;
    do
        n = read(fd, pBuffer, static_cast<size_t>(nSize));
    while (n < 0 && errno == EINTR);
    return n;
}

bool WriteAll(int fd, const uint8_t* pBytes, ptrdiff_t nSize)
{
    while (nSize > 0)
    {
        const ssize_t n = write(fd, pBytes, static_cast<size_t>(nSize));
        if (n < 0 && errno == EINTR)
            continue;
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

std::string ErrnoText(int nError)
{
    const char* szText = strerrordesc_np(nError);
    return szText ? szText : "error " + std::to_string(nError);
}
