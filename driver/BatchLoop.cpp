// driver/BatchLoop.cpp: masks expanded up front, then one conversion per file.
#include "driver/BatchLoop.h"

#include <vector>

#include <unistd.h>

#include "driver/ConvertFile.h"
#include "driver/FileList.h"
#include "driver/ImageFiles.h"
#include "driver/RunRecord.h"
#include "driver/StandardInput.h"
#include "io/SystemCalls.h"
#include "streams/AscNames.h"
#include "streams/Console.h"

namespace {
// Closes a descriptor of the run's own at the end of a scope; -1: nothing to close.
struct CDescriptorCloser
{
    explicit CDescriptorCloser(int fd) : m_fd(fd) {}
    ~CDescriptorCloser() { if (m_fd >= 0) close(m_fd); }
    CDescriptorCloser(const CDescriptorCloser&) = delete;
    CDescriptorCloser& operator=(const CDescriptorCloser&) = delete;
    int m_fd;
};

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

// The output name of a file: standard output ("-") for standard input and under -c; for a
// file inside a disk image, derived from its path under the image's output folder.
CFileName OutputNameOf(CConvParams& params, const CFileRoute& route, const CImageFiles& images,
                       const CFileName& strName)
{
    if (route.bToStandardOutput)
        return g_szStandardStream;
    if (const CListedEntry* pEntry = images.Find(strName))
        params.m_strInName = ImageOutputBase(images.ImageOf(strName), *pEntry, "");
    params.MakeOutputName();
    params.m_strInName = strName;
    return params.m_strOutName;
}

// The descriptor that the reader reads instead of the name: standard input's file, or the
// bytes of a file inside a disk image; -1 for any other file. False with the reason when the
// bytes cannot be had.
bool OpenInput(const CConvParams& params, const CImageFiles& images, int& nFd, std::string& strReason)
{
    nFd = -1;
    if (IsStandardStream(params.m_strInName))
        return (nFd = GetStandardInputFile(strReason)) >= 0;
    if (!images.Find(params.m_strInName))
        return true;
    if (FindMode(params.m_chInMode)->m_bFileSet)
    {
        strReason = "a BASIC ASC set is a header file and chunk files: it cannot be read from a disk image";
        return false;
    }
    const std::vector<uint8_t> bytes = images.Read(params.m_strInName);
    return (nFd = OpenBytesAsFile(bytes.data(), bytes.size(), strReason)) >= 0;
}

// One file: its line, then the conversion or the refusal. True when it was converted, or left
// as it is because it is already in the output's format.
bool ConvertOne(CConvParams& params, const CRunOptions& options, CRunRecord& record,
                const CImageFiles& images, const CFileName& strName)
{
    CFileRoute route;
    route.form = options.m_Form;
    route.bToStandardOutput = options.m_bStdout || IsStandardStream(strName);
    params.m_strInName = strName;
    params.m_strOutName = OutputNameOf(params, route, images, strName);
    ConsoleProgress(g_szMsgFilePair, params.m_strInName.c_str(), params.m_strOutName.c_str());
    std::string strReason;
    if (!OpenInput(params, images, route.nInputFd, strReason))
    {
        ConsolePrint(g_szMsgCannotOpen, strName.c_str());
        ConsoleReason(strName.c_str(), strReason);
        return false;
    }
    const CDescriptorCloser closer(images.Find(strName) ? route.nInputFd : -1);
    CRefusal refusal = route.bToStandardOutput ? CRefusal{} : Refuse(params, options, record);
    const size_t nSlash = params.m_strOutName.rfind('/');
    if (refusal.m_strReason.empty() && images.Find(strName) && !route.bToStandardOutput
        && !MakeDirectories(params.m_strOutName.substr(0, nSlash), strReason))
        refusal = {strReason};
    if (!refusal.m_strReason.empty())
    {
        if (refusal.m_bError)
            ConsolePrint(g_szMsgCannotOpen, params.m_strOutName.c_str());
        ConsoleReason(params.m_strOutName.c_str(), refusal.m_strReason);
        return false;
    }
    const EFileOutcome nOutcome = ConvertFile(params, route);
    if (nOutcome != FILE_CONVERTED)
        return nOutcome == FILE_LEFT;
    if (!route.bToStandardOutput)
        record.AddWritten(params.m_strOutName, FindMode(params.m_chOutMode)->m_bFileSet);
    return true;
}
} // namespace

CBatchResult RunBatch(CConvParams& params, const CRunOptions& options, char** ppArgs, int nArgs)
{
    std::vector<CFileList> lists;
    CRunRecord record;
    CImageFiles images;
    for (int i = 0; i < nArgs; ++i)
    {
        std::string strImage, strPath;
        if (SplitImageArgument(ppArgs[i], strImage, strPath))
        {
            lists.push_back(images.Expand(strImage, strPath));
            record.AddInput(strImage, false);   // an image is read, never written over
            continue;
        }
        lists.push_back(ExpandArgument(ppArgs[i]));
        for (const CFileName& strName : lists.back().m_Files)
            if (!IsStandardStream(strName))
                record.AddInput(strName, FindMode(params.m_chInMode)->m_bFileSet);
    }
    return ForEachListedFile(lists, ppArgs, [&](const CFileName& strName)
                             { return ConvertOne(params, options, record, images, strName); });
}
