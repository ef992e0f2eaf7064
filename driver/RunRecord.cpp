// driver/RunRecord.cpp: identities of the run's inputs and outputs.
#include "driver/RunRecord.h"

#include <climits>
#include <cstdlib>

#include <sys/stat.h>

#include "streams/AscNames.h"

namespace {
const char g_szIsInput[] = "is an input of this run";
const char g_szWritten[] = "was already written in this run";

bool Identify(const CFileName& strName, std::pair<dev_t, ino_t>& id)
{
    struct stat st;
    if (stat(strName.c_str(), &st) != 0)
        return false;
    id = std::make_pair(st.st_dev, st.st_ino);
    return true;
}

// The names of a set's files from strBase on: the header, then chunk 0, 1, ... up to the
// first number that does not exist.
template <class TVisit>
void ForEachSetFile(const CFileName& strBase, TVisit visit)
{
    visit(MakeAscHeaderName(strBase));
    struct stat st;
    for (int k = 0; lstat(MakeAscChunkName(strBase, k).c_str(), &st) == 0; ++k)
        visit(MakeAscChunkName(strBase, k));
}
} // namespace

// The real path of the directory, then the last component as it is: a link in the last
// component stays a name of its own (its target is compared by inode).
CFileName CRunRecord::Normalise(const CFileName& strName)
{
    const size_t nSlash = strName.rfind('/');
    const CFileName strDir = nSlash == CFileName::npos ? "." : nSlash == 0 ? "/" : strName.substr(0, nSlash);
    const CFileName strLast = nSlash == CFileName::npos ? strName : strName.substr(nSlash + 1);
    auto it = m_RealDirs.find(strDir);
    if (it == m_RealDirs.end())
    {
        char szReal[PATH_MAX];
        it = m_RealDirs.emplace(strDir, realpath(strDir.c_str(), szReal) ? CFileName(szReal) : strDir).first;
    }
    return it->second + (it->second == "/" ? "" : "/") + strLast;
}

void CRunRecord::AddFile(CFiles& files, const CFileName& strName, const CFileId* pId)
{
    if (pId)
        files.m_Ids.insert(*pId);
    else
        files.m_Unknown.push_back(strName);
    const CFileName strPath = Normalise(strName);
    files.m_Paths.insert(strPath);
    for (CFileName& strBase : AscSetBasesOf(strPath))
        files.m_PathSets.insert(std::move(strBase));
}

void CRunRecord::IdentifyAll(CFiles& files)
{
    std::pair<dev_t, ino_t> id;
    for (const CFileName& strName : files.m_Unknown)
        if (Identify(strName, id))
            files.m_Ids.insert(id);
    files.m_Unknown.clear();
}

bool CRunRecord::Holds(CFiles& files, const CFileName& strName)
{
    CFileId id;
    return Holds(files, strName, Identify(strName, id) ? &id : nullptr);
}

// A name that does not exist can be a file of the run only by its path.
bool CRunRecord::Holds(CFiles& files, const CFileName& strName, const CFileId* pId)
{
    if (pId)
    {
        IdentifyAll(files);
        if (files.m_Ids.count(*pId))
            return true;
    }
    const CFileName strPath = Normalise(strName);
    if (files.m_Paths.count(strPath))
        return true;
    for (const CFileName& strBase : AscSetBasesOf(strPath))
        if (files.m_AscBases.count(strBase))
            return true;
    return false;
}

// Every file of the set that exists, and every name the set may take.
bool CRunRecord::HoldsAscSet(CFiles& files, const CFileName& strBase)
{
    bool bHeld = false;
    ForEachSetFile(strBase, [&](const CFileName& strName) { bHeld = bHeld || Holds(files, strName); });
    if (bHeld)
        return true;
    const CFileName strNormalBase = Normalise(strBase);
    return files.m_PathSets.count(strNormalBase) != 0 || files.m_AscBases.count(strNormalBase) != 0;
}

void CRunRecord::AddInput(const CFileName& strName, bool bAscSet, const std::pair<dev_t, ino_t>* pId)
{
    CFileName strBase;
    if (bAscSet && MakeAscReaderBase(strName, strBase))
        ForEachSetFile(strBase, [&](const CFileName& strFile) { AddFile(m_Inputs, strFile); });
    else
        AddFile(m_Inputs, strName, pId);
}

std::string CRunRecord::CheckOutput(const CFileName& strOutput, bool bAscSet, bool bInPlace)
{
    if (bAscSet)
    {
        const CFileName strBase = MakeAscWriterBase(strOutput);
        if (HoldsAscSet(m_Inputs, strBase))
            return g_szIsInput;
        if (HoldsAscSet(m_Written, strBase))
            return g_szWritten;
        return std::string();
    }
    CFileId id;
    const CFileId* pId = Identify(strOutput, id) ? &id : nullptr;
    if (!bInPlace && Holds(m_Inputs, strOutput, pId))
        return g_szIsInput;
    if (Holds(m_Written, strOutput, pId))
        return g_szWritten;
    return std::string();
}

void CRunRecord::AddWritten(const CFileName& strOutput, bool bAscSet)
{
    if (!bAscSet)
    {
        AddFile(m_Written, strOutput);
        return;
    }
    const CFileName strBase = MakeAscWriterBase(strOutput);
    ForEachSetFile(strBase, [&](const CFileName& strFile) { AddFile(m_Written, strFile); });
    m_Written.m_AscBases.insert(Normalise(strBase));
}
