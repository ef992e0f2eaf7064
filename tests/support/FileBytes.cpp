// tests/support/FileBytes.cpp: whole-file reads and writes.
#include "support/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Moves whole files to and from strings with POSIX calls. Both directions loop because one call
// may transfer fewer bytes than asked, and both close the descriptor on every path after a
// successful open.
bool WriteFileBytes(const std::string& strPath, const std::string& strBytes)
{
    const int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const char* p = strBytes.data();
    size_t nLeft = strBytes.size();
    while (nLeft > 0)
    {
        const ssize_t n = write(fd, p, nLeft);
        if (n <= 0)
        {
            close(fd);
            return false;
        }
        p += n;
        nLeft -= static_cast<size_t>(n);
    }
    // close can report a write error that was held back until then, so its result decides success
    // too.
    return close(fd) == 0;
}

bool ReadFileBytes(const std::string& strPath, std::string& strBytes)
{
    strBytes.clear();
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char aBuffer[65536];
    // A result of 0 means the end of the file, so an empty file yields true and an empty string.
    for (ssize_t n; (n = read(fd, aBuffer, sizeof aBuffer)) != 0;)
    {
        if (n < 0)   // EISDIR for a directory, EIO and the like
        {
            close(fd);
            return false;
        }
        strBytes.append(aBuffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

std::string ReadFileBytes(const std::string& strPath)
{
    std::string str;
    ReadFileBytes(strPath, str);
    return str;
}

bool FileExists(const std::string& strPath)
{
    struct stat st;
    // lstat examines a link itself, where stat would follow it and fail on a dangling one.
    return lstat(strPath.c_str(), &st) == 0;
}
