// fuzz/FuzzDir.cpp: the per-process directory and plain POSIX file I/O, kept apart from the
// streams under test.
#include "FuzzDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FuzzFail.h"

namespace {
bool IsWritableDir(const char* szPath)
{
    struct stat st;
    return szPath && *szPath && stat(szPath, &st) == 0 && S_ISDIR(st.st_mode)
           && access(szPath, W_OK | X_OK) == 0;
}

std::string ChooseBase()
{
    const char* const aCandidates[] = {std::getenv("SKRIB_FUZZ_TMP"), "/dev/shm",
                                       std::getenv("TMPDIR"), "/tmp"};
    for (const char* sz : aCandidates)
        if (IsWritableDir(sz))
            return sz;
    FuzzFail("no writable directory for the fuzz files");
}

std::string g_strDir;

void RemoveDir()
{
    std::error_code ec;
    std::filesystem::remove_all(g_strDir, ec);
}

std::string MakeDir()
{
    if (!std::freopen("/dev/null", "w", stdout))
        FuzzFail("cannot silence stdout");
    std::string strTemplate = ChooseBase() + "/skrib-fuzz.XXXXXX";
    if (!mkdtemp(strTemplate.data()))
        FuzzFail("mkdtemp failed", strTemplate);
    g_strDir = strTemplate;
    std::atexit(RemoveDir);
    return g_strDir;
}
} // namespace

const std::string& FuzzDir()
{
    static const std::string s_strDir = MakeDir();
    return s_strDir;
}

std::string FuzzPath(const std::string& strName) { return FuzzDir() + "/" + strName; }

void WriteBytes(const std::string& strPath, const uint8_t* pData, size_t nSize)
{
    const int fd = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        FuzzFail("cannot create", strPath);
    while (nSize > 0)
    {
        const ssize_t n = write(fd, pData, nSize);
        if (n <= 0)
            FuzzFail("cannot write", strPath);
        pData += n;
        nSize -= static_cast<size_t>(n);
    }
    close(fd);
}

void WriteBytes(const std::string& strPath, const std::string& strBytes)
{
    WriteBytes(strPath, reinterpret_cast<const uint8_t*>(strBytes.data()), strBytes.size());
}

bool ReadBytes(const std::string& strPath, std::string& strBytes)
{
    strBytes.clear();
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char aBuffer[65536];
    for (ssize_t n; (n = read(fd, aBuffer, sizeof aBuffer)) != 0;)
    {
        if (n < 0)
        {
            close(fd);
            return false;
        }
        strBytes.append(aBuffer, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

std::string ReadBytes(const std::string& strPath)
{
    std::string str;
    ReadBytes(strPath, str);
    return str;
}

bool FileExists(const std::string& strPath)
{
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0;
}

void RemoveFile(const std::string& strPath) { unlink(strPath.c_str()); }

// libFuzzer calls this once before the first input: stdout is silenced from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzDir();
    return 0;
}
