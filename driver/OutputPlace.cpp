// driver/OutputPlace.cpp: output paths under -d DIR, and their folders.
#include "driver/OutputPlace.h"

#include <cerrno>
#include <vector>

#include <sys/stat.h>

#include "io/SystemCalls.h"

namespace {
// Builds an output path from strings alone and, as a separate step, makes the folders that path
// names. Placement cuts the input into steps, decides whether its folders may be repeated under
// the output directory, and ends with the output name's last component. Folder making walks the
// finished path from left to right, so a parent exists before its child.
std::vector<CFileName> SplitSteps(const CFileName& strPath)
{
    std::vector<CFileName> steps;
    size_t nStart = 0;
    while (nStart <= strPath.size())
    {
        size_t nSlash = strPath.find('/', nStart);
        if (nSlash == CFileName::npos)
            nSlash = strPath.size();
        const CFileName strStep = strPath.substr(nStart, nSlash - nStart);
        if (!strStep.empty() && strStep != ".")
            steps.push_back(strStep);
        nStart = nSlash + 1;
    }
    return steps;
}

CFileName LastStep(const CFileName& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    return nSlash == CFileName::npos ? strPath : strPath.substr(nSlash + 1);
}
} // namespace

CFileName PlaceOutputUnder(const CFileName& strInput, const CFileName& strOutName, const CFileName& strDir)
{
    std::vector<CFileName> steps = SplitSteps(strInput);
    bool bKeepFolders = !strInput.empty() && strInput[0] != '/';
    for (const CFileName& strStep : steps)
        if (strStep == "..")
            bKeepFolders = false;
    CFileName strPath = strDir;
    if (!strPath.empty() && strPath.back() != '/')
        strPath += '/';
    // The last step is the input's own file name, so the loop ends before it.
    if (bKeepFolders)
        for (size_t i = 0; i + 1 < steps.size(); ++i)
            strPath += steps[i] + "/";
    return strPath + LastStep(strOutName);
}

bool MakeFoldersFor(const CFileName& strPath, std::string& strReason)
{
    // The folder there already: one stat, not a mkdir of every step (a run writes many outputs
    // into one folder).
    const size_t nLast = strPath.rfind('/');
    if (nLast != CFileName::npos && nLast > 0 && LeadsToDirectory(strPath.substr(0, nLast)))
        return true;
    // Starting at 1 keeps a leading slash from giving an empty folder name: "out/src/a.txt" makes
    // "out", then "out/src".
    for (size_t nSlash = strPath.find('/', 1); nSlash != CFileName::npos; nSlash = strPath.find('/', nSlash + 1))
    {
        const CFileName strFolder = strPath.substr(0, nSlash);
        // A folder that appeared since the check above is no failure, as long as its name leads to
        // a directory.
        if (mkdir(strFolder.c_str(), 0777) == 0 || (errno == EEXIST && LeadsToDirectory(strFolder)))
            continue;
        strReason = (errno == EEXIST ? ErrnoText(ENOTDIR) : ErrnoText(errno)) + ": " + strFolder;
        return false;
    }
    return true;
}
