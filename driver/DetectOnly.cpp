// driver/DetectOnly.cpp: the detector alone over every file that the arguments name.
#include "driver/DetectOnly.h"

#include <vector>

#include "driver/BinaryFiles.h"
#include "driver/FileList.h"
#include "driver/StandardInput.h"
#include "streams/Console.h"
#include "streams/WinFile.h"

namespace {
// The file's encoding named, or the file named binary.
EOutcome DetectOne(const CFileName& strName)
{
    CWinFile file(strName, ENC_AUTO);
    int fd = -1;
    if (IsStandardStream(strName))
    {
        std::string strReason;
        fd = GetStandardInputFile(strReason);
        if (fd < 0)
        {
            ConsoleReason(strName.c_str(), strReason);
            return OUTCOME_FAILED;
        }
        file.UseDescriptor(fd);
    }
    if (IsBinaryFile(strName, fd, false))
    {
        ConsoleData("%s: binary\n", strName.c_str());
        return OUTCOME_CONVERTED;
    }
    const int nEncoding = file.DetectEncoding();
    if (nEncoding == ENC_AUTO)
    {
        ConsoleReason(strName.c_str(), file.GetErrorReason());
        return OUTCOME_FAILED;
    }
    ConsoleData("%s: %s\n", strName.c_str(), GetIconvName(nEncoding));
    return OUTCOME_CONVERTED;
}
} // namespace

CBatchResult RunDetectOnly(char** ppArgs, int nArgs, const CExpandRules& rules)
{
    std::vector<CFileList> lists;
    for (int i = 0; i < nArgs; ++i)
        lists.push_back(ExpandArgument(ppArgs[i], rules));
    return ForEachListedFile(lists, ppArgs, [&](const CFileName& strName)
                             { return DetectOne(strName); });
}
