// driver/BatchLoop.cpp: masks expanded up front, then one conversion per file.
#include "driver/BatchLoop.h"

#include <vector>

#include "driver/ConvertFile.h"
#include "driver/FileList.h"
#include "driver/RunRecord.h"
#include "driver/StandardInput.h"
#include "io/SystemCalls.h"
#include "streams/AscNames.h"
#include "streams/Console.h"

namespace {
struct CRefusal
{
    std::string m_strReason;      // empty: the file is converted
    bool m_bError = true;         // the writer's error line too (not for a file -n keeps)
};

// Why this file is not converted, found before its conversion starts.
CRefusal Refuse(const CConvParams& params, const CRunOptions& options, CRunRecord& record)
{
    const bool bAscSet = FindMode(params.m_chOutMode)->m_bFileSet;
    const std::string strReason = record.CheckOutput(params.m_strOutName, bAscSet);
    if (!strReason.empty())
        return {strReason};
    const CFileName strWritten = bAscSet ? MakeAscHeaderName(MakeAscWriterBase(params.m_strOutName))
                                         : params.m_strOutName;
    if (options.m_bNoClobber && NameExists(strWritten))
        return {"exists: left as it is (--no-clobber)", false};
    return {};
}

// One file: its line, then the conversion or the refusal. True when it was converted. The
// output of standard input ("-"), and of every file with -c, is standard output ("-").
bool ConvertOne(CConvParams& params, const CRunOptions& options, CRunRecord& record,
                const CFileName& strName)
{
    CFileRoute route;
    route.form = options.m_Form;
    route.bToStandardOutput = options.m_bStdout || IsStandardStream(strName);
    params.m_strInName = strName;
    params.m_strOutName.clear();
    if (route.bToStandardOutput)
        params.m_strOutName = g_szStandardStream;
    else
        params.MakeOutputName();
    ConsoleProgress(g_szMsgFilePair, params.m_strInName.c_str(), params.m_strOutName.c_str());
    if (IsStandardStream(strName))
    {
        std::string strReason;
        route.nInputFd = GetStandardInputFile(strReason);
        if (route.nInputFd < 0)
        {
            ConsolePrint(g_szMsgCannotOpen, strName.c_str());
            ConsoleReason(strName.c_str(), strReason);
            return false;
        }
    }
    const CRefusal refusal = route.bToStandardOutput ? CRefusal{} : Refuse(params, options, record);
    if (!refusal.m_strReason.empty())
    {
        if (refusal.m_bError)
            ConsolePrint(g_szMsgCannotOpen, params.m_strOutName.c_str());
        ConsoleReason(params.m_strOutName.c_str(), refusal.m_strReason);
        return false;
    }
    if (!ConvertFile(params, route))
        return false;
    if (!route.bToStandardOutput)
        record.AddWritten(params.m_strOutName, FindMode(params.m_chOutMode)->m_bFileSet);
    return true;
}
} // namespace

CBatchResult RunBatch(CConvParams& params, const CRunOptions& options, char** ppArgs, int nArgs)
{
    std::vector<CFileList> lists;
    CRunRecord record;
    for (int i = 0; i < nArgs; ++i)
    {
        lists.push_back(ExpandArgument(ppArgs[i]));
        for (const CFileName& strName : lists.back().m_Files)
            if (!IsStandardStream(strName))
                record.AddInput(strName, FindMode(params.m_chInMode)->m_bFileSet);
    }
    return ForEachListedFile(lists, ppArgs, [&](const CFileName& strName)
                             { return ConvertOne(params, options, record, strName); });
}
