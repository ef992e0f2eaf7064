// driver/FileList.cpp: mask expansion with glob, in a fixed (byte) order.
#include "driver/FileList.h"

#include "driver/StandardInput.h"

#include <algorithm>
#include <glob.h>
#include <sys/stat.h>

namespace {
bool Exists(const CFileName& strPath)        // a dangling link exists too
{
    struct stat st;
    return lstat(strPath.c_str(), &st) == 0;
}

bool IsDirectory(const CFileName& strPath)
{
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void AddUnlessDirectory(CFileList& list, const CFileName& strPath)
{
    list.m_bMatched = true;
    if (!IsDirectory(strPath))
        list.m_Files.push_back(strPath);
}
} // namespace

CFileList ExpandArgument(const std::string& strArg)
{
    CFileList list;
    if (strArg.empty())
        return list;
    if (IsStandardStream(strArg))   // standard input; a file named "-" is "./-"
    {
        list.m_bMatched = true;
        list.m_Files.push_back(strArg);
        return list;
    }
    if (Exists(strArg))
    {
        AddUnlessDirectory(list, strArg);
        return list;
    }
    glob_t matches{};
    if (glob(strArg.c_str(), GLOB_NOSORT, nullptr, &matches) == 0)
    {
        std::vector<CFileName> names(matches.gl_pathv, matches.gl_pathv + matches.gl_pathc);
        std::sort(names.begin(), names.end());
        for (const CFileName& strName : names)
            AddUnlessDirectory(list, strName);
    }
    globfree(&matches);
    return list;
}
