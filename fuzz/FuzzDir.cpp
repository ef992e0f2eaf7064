// fuzz/FuzzDir.cpp: the per-process directory, and the writes of the inputs into it.
#include "FuzzDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "FuzzFail.h"

namespace {
bool IsWritableDir(const char* szPath)
{
    struct stat st;
    // The null test comes first because getenv gives null for an unset variable. Creating files in
    // a directory takes search permission as well as write, hence X_OK.
    return szPath && *szPath && stat(szPath, &st) == 0 && S_ISDIR(st.st_mode)
           && access(szPath, W_OK | X_OK) == 0;
}

std::string ChooseBase()
{
    const char* const aCandidates[] = {std::getenv("SKRIB_FUZZ_TMP"), "/dev/shm",
                                       std::getenv("TMPDIR"), "/tmp"};
    // Order is preference: a set but unusable SKRIB_FUZZ_TMP is passed over without a message.
    for (const char* sz : aCandidates)
        if (IsWritableDir(sz))
            return sz;
    FuzzFail("no writable directory for the fuzz files");
}

std::string g_strDir;

void RemoveDir()
{
    std::error_code ec;
    // With an error_code, a failed removal is ignored instead of throwing inside an exit handler.
    std::filesystem::remove_all(g_strDir, ec);
}

std::string MakeDir()
{
    if (!std::freopen("/dev/null", "w", stdout))
        FuzzFail("cannot silence stdout");
    std::string strTemplate = ChooseBase() + "/skrib-fuzz.XXXXXX";
    // mkdtemp overwrites the six X in place, so strTemplate holds the real path from here on.
    if (!mkdtemp(strTemplate.data()))
        FuzzFail("mkdtemp failed", strTemplate);
    g_strDir = strTemplate;
    // Registered once g_strDir is set, since RemoveDir deletes whatever it names. abort() skips
    // exit handlers, so a failed check leaves its files behind.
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
    WriteBytes(strPath, std::string(reinterpret_cast<const char*>(pData), nSize));
}

void WriteBytes(const std::string& strPath, const std::string& strBytes)
{
    if (!WriteFileBytes(strPath, strBytes))
        FuzzFail("cannot write", strPath);
}

void RemoveFile(const std::string& strPath) { unlink(strPath.c_str()); }

// libFuzzer calls this once before the first input: stdout is silenced from the start.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzDir();
    return 0;
}
