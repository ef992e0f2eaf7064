// driver/BatchLoop.h: the run over every file that the arguments name.
#pragma once
#include <vector>

#include "driver/FileList.h"
#include "driver/Modes.h"
#include "driver/Options.h"
#include "streams/Console.h"

struct CBatchResult
{
    unsigned m_nFiles = 0;        // every file met, converted or not (the count printed)
    unsigned m_nFailed = 0;       // arguments that matched nothing, files not converted
};

// Expands every argument first (so that no mask meets what the run writes), then converts
// each file in order, with its lines; refuses an output that is an input of the run or was
// written earlier in it.
CBatchResult RunBatch(CConvParams& params, const CRunOptions& options, char** ppArgs, int nArgs);

// The files of the expanded arguments (lists[i] from ppArgs[i]), each through oneFile(name),
// which returns false when the file was not converted; an argument that matched nothing prints
// that it was not found, one that could not be read (an image) its reason, and both count as
// failed.
template <class TOneFile>
CBatchResult ForEachListedFile(const std::vector<CFileList>& lists, char** ppArgs, TOneFile&& oneFile)
{
    CBatchResult result;
    for (size_t i = 0; i < lists.size(); ++i)
    {
        if (!lists[i].m_strError.empty())
        {
            ConsoleReason(lists[i].m_strErrorName.c_str(), lists[i].m_strError);
            ++result.m_nFailed;
            continue;
        }
        if (!lists[i].m_bMatched)
        {
            ConsolePrint(g_szMsgNotFound, ppArgs[i]);
            ++result.m_nFailed;
            continue;
        }
        for (const CFileName& strName : lists[i].m_Files)
        {
            ++result.m_nFiles;
            if (!oneFile(strName))
                ++result.m_nFailed;
        }
    }
    return result;
}
