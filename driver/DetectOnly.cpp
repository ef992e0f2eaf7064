// driver/DetectOnly.cpp: the detector alone over every file that the arguments name.
#include "driver/DetectOnly.h"

#include <vector>

#include "driver/FileList.h"
#include "driver/StandardInput.h"
#include "streams/Console.h"
#include "streams/WinFile.h"

namespace {
// True when the file's encoding was named.
bool DetectOne(const CFileName& strName)
{
    CWinFile file(strName, ENC_AUTO);
    if (IsStandardStream(strName))
    {
        std::string strReason;
        const int fd = GetStandardInputFile(strReason);
        if (fd < 0)
        {
            ConsoleReason(strName.c_str(), strReason);
            return false;
        }
        // Has to precede DetectEncoding, so that the bytes come from the descriptor and not from a
        // file named "-".
        file.UseDescriptor(fd);
    }
    const int nEncoding = file.DetectEncoding();
    // ENC_AUTO coming back means no encoding was named; returning false adds to m_nFailed, hence
    // status 1 with --exit-code.
    if (nEncoding == ENC_AUTO)
    {
        ConsoleReason(strName.c_str(), file.GetErrorReason());
        return false;
    }
    ConsoleData("%s: %s\n", strName.c_str(), GetIconvName(nEncoding));
    return true;
}
} // namespace

CBatchResult RunDetectOnly(char** ppArgs, int nArgs)
{
    std::vector<CFileList> lists;
    // An unmatched argument gets its list too, since ForEachListedFile pairs lists[i] with
    // ppArgs[i].
    for (int i = 0; i < nArgs; ++i)
        lists.push_back(ExpandArgument(ppArgs[i]));
    // A mask of three files, one undetected, plus an argument matching nothing gives m_nFiles 3,
    // m_nFailed 2.
    return ForEachListedFile(lists, ppArgs, [&](const CFileName& strName)
                             { return DetectOne(strName); });
}
