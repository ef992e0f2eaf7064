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
#include <sys/stat.h>

namespace {
CFileName JoinPath(const CFileName& strDir, const char* szName)
{
    if (strDir.empty())
        return szName;
    return strDir.back() == '/' ? strDir + szName : strDir + "/" + szName;
}

// The regular files below strDir whose names match szPattern, at every level: names that
// begin with '.' are hidden and passed over, so are links to directories (never followed),
// devices and FIFOs, and the folder that the rules keep out.
void Walk(const CFileName& strDir, const char* szPattern, const CExpandRules& rules,
          std::vector<CFileName>& names)
{
    DIR* pDir = opendir(strDir.c_str());
    if (!pDir)
        return;
    std::vector<CFileName> dirs;
    while (const dirent* pEntry = readdir(pDir))
    {
        if (pEntry->d_name[0] == '.')
            continue;
        const CFileName strPath = JoinPath(strDir, pEntry->d_name);
        struct stat st;
        if (lstat(strPath.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
        {
            if (!rules.m_bSkipDir || std::make_pair(st.st_dev, st.st_ino) != rules.m_SkipDir)
                dirs.push_back(strPath);
            continue;
        }
        if (S_ISLNK(st.st_mode) && (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
            continue;
        if (S_ISREG(st.st_mode) && fnmatch(szPattern, pEntry->d_name, FNM_PERIOD) == 0)
            names.push_back(strPath);
    }
    closedir(pDir);
    for (const CFileName& strSub : dirs)
        Walk(strSub, szPattern, rules, names);
}

// An entry named exactly, as lstat found it: a file is itself; a directory (or a link to one)
// is refused without -r, and with it stands for every file below it.
void AddNamed(CFileList& list, const CFileName& strPath, const struct stat& st, const CExpandRules& rules)
{
    list.m_bMatched = true;
    if (!(S_ISLNK(st.st_mode) ? LeadsToDirectory(strPath) : S_ISDIR(st.st_mode)))
    {
        list.m_Files.push_back(strPath);
        list.m_bIdKnown = S_ISREG(st.st_mode);
        list.m_Id = std::make_pair(st.st_dev, st.st_ino);
    }
    else if (!rules.m_bRecursive)
        list.m_strError = "is a directory";
    else
    {
        Walk(strPath, "*", rules, list.m_Files);
        std::sort(list.m_Files.begin(), list.m_Files.end());
    }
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

CFileList ExpandArgument(const std::string& strArg, const CExpandRules& rules)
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
    struct stat st;
    if (lstat(strArg.c_str(), &st) == 0)
    {
        AddNamed(list, strArg, st, rules);
        return list;
    }
    std::vector<CFileName> names;
    const size_t nSlash = strArg.rfind('/');
    if (rules.m_bRecursive && !HasWildcard(nSlash == CFileName::npos ? "" : strArg.substr(0, nSlash)))
    {
        // -r with a mask: its last component matched at every level below its folder.
        const CFileName strDir = nSlash == CFileName::npos ? "" : strArg.substr(0, nSlash + 1);
        Walk(strDir.empty() ? "." : strDir, strArg.c_str() + strDir.size(), rules, names);
        if (strDir.empty())
            for (CFileName& strName : names)
                strName.erase(0, 2);        // "./": the names as a mask in "." gives them
        std::sort(names.begin(), names.end());
        list.m_bMatched = !names.empty();
        list.m_Files = std::move(names);
        return list;
    }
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
