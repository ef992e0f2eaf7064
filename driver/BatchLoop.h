// driver/BatchLoop.h: the run over every file that the arguments name.
#pragma once
#include <vector>

#include "driver/FileList.h"
#include "driver/ImageOutput.h"
#include "driver/Modes.h"
#include "driver/Options.h"
#include "driver/Outcome.h"
#include "streams/Console.h"

// Expands every argument first (so that no mask meets what the run writes), then converts
// each file in order, with its lines; refuses an output that is an input of the run or was
// written earlier in it. With pImage (-d IMAGE::DIR) every output goes into that image, which
// is written whole after the last file (or left as it was: that counts as a failure).
CBatchResult RunBatch(CConvParams& params, const CRunOptions& options, char** ppArgs, int nArgs,
                      CImageOutput* pImage = nullptr);

// How the run's options expand its arguments (-r, and the folder of -d kept out of a walk).
CExpandRules MakeExpandRules(const CRunOptions& options);

// The files of the expanded arguments (lists[i] from ppArgs[i]), each through oneFile(name),
// which returns its EOutcome; an argument that matched nothing prints that it was not found,
// and one that could not be expanded (a directory without -r) gets its reason: both count as
// failed.
template <class TOneFile>
CBatchResult ForEachListedFile(const std::vector<CFileList>& lists, char** ppArgs, TOneFile&& oneFile)
{
    CBatchResult result;
    for (size_t i = 0; i < lists.size(); ++i)
    {
        if (!lists[i].m_strError.empty())
            ConsoleReason(lists[i].m_strErrorName.empty() ? ppArgs[i] : lists[i].m_strErrorName.c_str(),
                          lists[i].m_strError);
        else if (!lists[i].m_bMatched)
            ConsolePrint(g_szMsgNotFound, ppArgs[i]);
        if (!lists[i].m_strError.empty() || !lists[i].m_bMatched)
        {
            result.Add(OUTCOME_FAILED);
            continue;
        }
        for (const CFileName& strName : lists[i].m_Files)
        {
            ++result.m_nFiles;
            result.Add(oneFile(strName));
        }
    }
    return result;
}
