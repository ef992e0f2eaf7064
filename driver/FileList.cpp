// driver/FileList.cpp: mask expansion in a fixed (byte) order: one directory read with the
// type of each entry where the wildcards are in the last component (no system call a file),
// glob where they are in a directory part.
#include "driver/FileList.h"

#include "driver/StandardInput.h"
#include "io/SystemCalls.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <glob.h>

namespace {
void AddUnlessDirectory(CFileList& list, const CFileName& strPath)
{
    list.m_bMatched = true;
    if (!LeadsToDirectory(strPath))
        list.m_Files.push_back(strPath);
}

bool HasWildcard(const CFileName& str)
{
    return str.find_first_of("*?[\\") != CFileName::npos;
}

// The entries of the mask's directory whose names match its last component, as glob finds
// them (a leading '.' only when the pattern spells it), directories left out. False when the
// directory cannot be read.
bool MatchInDirectory(const CFileName& strArg, std::vector<CFileName>& names, bool& bMatched)
{
    const size_t nSlash = strArg.rfind('/');
    const CFileName strPrefix = nSlash == CFileName::npos ? "" : strArg.substr(0, nSlash + 1);
    const CFileName strPattern = strArg.substr(strPrefix.size());
    DIR* pDir = opendir(strPrefix.empty() ? "." : strPrefix.c_str());
    if (!pDir)
        return false;
    while (const dirent* pEntry = readdir(pDir))
    {
        if (fnmatch(strPattern.c_str(), pEntry->d_name, FNM_PERIOD) != 0)
            continue;
        bMatched = true;
        const CFileName strName = strPrefix + pEntry->d_name;
        const bool bDirectory = pEntry->d_type == DT_DIR
            || ((pEntry->d_type == DT_LNK || pEntry->d_type == DT_UNKNOWN) && LeadsToDirectory(strName));
        if (!bDirectory)
            names.push_back(strName);
    }
    closedir(pDir);
    return true;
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
    if (NameExists(strArg))
    {
        AddUnlessDirectory(list, strArg);
        return list;
    }
    std::vector<CFileName> names;
    const size_t nSlash = strArg.rfind('/');
    if (nSlash == CFileName::npos || !HasWildcard(strArg.substr(0, nSlash)))
    {
        MatchInDirectory(strArg, names, list.m_bMatched);
        std::sort(names.begin(), names.end());
        list.m_Files = std::move(names);
        return list;
    }
    // GLOB_MARK ends the name of a directory (or a link to one) with '/': passed over.
    glob_t matches{};
    if (glob(strArg.c_str(), GLOB_NOSORT | GLOB_MARK, nullptr, &matches) == 0)
    {
        names.assign(matches.gl_pathv, matches.gl_pathv + matches.gl_pathc);
        std::sort(names.begin(), names.end());
        list.m_bMatched = true;
        for (const CFileName& strName : names)
            if (strName.back() != '/')
                list.m_Files.push_back(strName);
    }
    globfree(&matches);
    return list;
}
