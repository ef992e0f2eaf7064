// driver/BatchLoop.cpp: masks expanded up front, then one conversion per file.
#include "driver/BatchLoop.h"

#include <climits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "driver/BinaryFiles.h"
#include "driver/ConvertFile.h"
#include "driver/FileList.h"
#include "driver/ImageFiles.h"
#include "driver/OutputPlace.h"
#include "driver/RunRecord.h"
#include "driver/StandardInput.h"
#include "io/SystemCalls.h"
#include "streams/AscNames.h"
#include "streams/Console.h"

namespace {
const char g_szBinary[] = "binary file, passed over";
const char g_szSetFromImage[] =
    "a BASIC ASC set is a header file and chunk files: it cannot be read from a disk image";
const char g_szInPlaceInImage[] = "a file inside a disk image cannot be replaced in place";

struct CRefusal
{
    std::string m_strReason;      // empty: the file is converted
    bool m_bError = true;         // the writer's error line too (not for a file -n keeps)
};

// Why this file is not converted, found before its conversion starts. An output in place
// is its own input: only an output written earlier in the run refuses it.
CRefusal Refuse(const CConvParams& params, const CRunOptions& options, CRunRecord& record)
{
    const bool bAscSet = FindMode(params.m_chOutMode)->m_bFileSet;
    const std::string strReason = record.CheckOutput(params.m_strOutName, bAscSet, options.m_bInPlace);
    if (!strReason.empty())
        return {strReason};
    const CFileName strWritten = bAscSet ? MakeAscHeaderName(MakeAscWriterBase(params.m_strOutName))
                                         : params.m_strOutName;
    if (options.m_bNoClobber && !options.m_bInPlace && NameExists(strWritten))
        return {"exists: left as it is (--no-clobber)", false};
    return {};
}

// The file that a name leads to through links, named relative to the link's folder: the
// output in place of a link replaces the file, and the link stays.
CFileName FollowLinks(CFileName strName)
{
    for (int nHops = 0; nHops < 40; ++nHops)
    {
        char szTarget[PATH_MAX];
        const ssize_t n = readlink(strName.c_str(), szTarget, sizeof(szTarget) - 1);
        if (n <= 0)
            break;
        const CFileName strTarget(szTarget, static_cast<size_t>(n));
        const size_t nSlash = strName.rfind('/');
        strName = strTarget[0] == '/' || nSlash == CFileName::npos ? strTarget
                                                                   : strName.substr(0, nSlash + 1) + strTarget;
    }
    return strName;
}

// The output's name of a file inside a disk image: derived from its path below the image's
// folder (under -d DIR, below DIR), as from a file of that path.
CFileName MakeImageOutputPath(CConvParams& params, const CRunOptions& options, const CImageFiles& images)
{
    const CFileName strName = params.m_strInName;
    params.m_strInName = ImageOutputBase(images.ImageOf(strName), *images.Find(strName), options.m_strOutputDir);
    params.MakeOutputName();
    if (options.m_bKeepName)
        params.m_strOutName = params.m_strInName;
    params.m_strInName = strName;
    return params.m_strOutName;
}

// The output's name: standard output ("-"), the input itself (--in-place), under -d DIR, or
// beside the input; for a file inside a disk image, under the image's folder.
CFileName MakeOutputPath(CConvParams& params, const CRunOptions& options, const CImageFiles& images,
                         bool bToStandardOutput)
{
    if (bToStandardOutput)
        return g_szStandardStream;
    if (images.Find(params.m_strInName))
        return MakeImageOutputPath(params, options, images);
    if (options.m_bInPlace)
        return FollowLinks(params.m_strInName);
    params.MakeOutputName();
    if (options.m_strOutputDir.empty())
        return params.m_strOutName;
    return PlaceOutputUnder(params.m_strInName, options.m_bKeepName ? params.m_strInName : params.m_strOutName,
                            options.m_strOutputDir);
}

// A walk over a tree and a conversion in place pass over binary files; a BASIC ASC set is
// binary by its layout and is never asked.
bool PassesOver(const CConvParams& params, const CRunOptions& options, const CFileRoute& route)
{
    const CMode* pIn = FindMode(params.m_chInMode);
    if (!(options.m_bRecursive || options.m_bInPlace) || pIn->m_bFileSet)
        return false;
    const bool bBKEditor = pIn->m_fnConvert == ConvertToEdasp || pIn->m_fnConvert == ConvertToVortex;
    return IsBinaryFile(params.m_strInName, route.nInputFd, bBKEditor);
}

// The bytes of a file inside a disk image, for its reader to read from memory; false with the
// reason when they cannot be read that way.
bool ReadImageFile(const CConvParams& params, const CRunOptions& options, const CImageFiles& images,
                   std::vector<uint8_t>& bytes, std::string& strReason)
{
    if (FindMode(params.m_chInMode)->m_bFileSet)
        strReason = g_szSetFromImage;
    else if (options.m_bInPlace)
        strReason = g_szInPlaceInImage;
    if (!strReason.empty())
        return false;
    bytes = images.Read(params.m_strInName);
    return true;
}

// One file: its line, then the conversion or the refusal. The output of standard input ("-"),
// and of every file with -c, is standard output ("-").
EOutcome ConvertOne(CConvParams& params, const CRunOptions& options, CRunRecord& record,
                    const CImageFiles& images, CImageOutput* pImage, const CFileName& strName)
{
    CFileRoute route;
    route.form = options.m_Form;
    route.bToStandardOutput = options.m_bStdout || IsStandardStream(strName);
    route.bInPlace = options.m_bInPlace;
    route.bStrict = options.m_bStrict;
    params.m_strInName = strName;
    params.m_strOutName.clear();
    if (IsStandardStream(strName))
    {
        std::string strReason;
        route.nInputFd = GetStandardInputFile(strReason);
        if (route.nInputFd < 0)
        {
            ConsoleProgress(g_szMsgFilePair, strName.c_str(), g_szStandardStream);
            ConsolePrint(g_szMsgCannotOpen, strName.c_str());
            ConsoleReason(strName.c_str(), strReason);
            return OUTCOME_FAILED;
        }
    }
    const bool bInImage = images.Find(strName) != nullptr;
    if (!bInImage && PassesOver(params, options, route))
    {
        ConsoleReason(strName.c_str(), g_szBinary);
        return OUTCOME_LEFT;
    }
    params.m_strOutName = MakeOutputPath(params, options, images, route.bToStandardOutput);
    CImageTarget target;
    if (pImage)
    {
        const size_t nSlash = params.m_strOutName.rfind('/');
        target = pImage->Target(nSlash == CFileName::npos ? params.m_strOutName
                                                          : params.m_strOutName.substr(nSlash + 1));
        params.m_strOutName = target.strShown;
    }
    ConsoleProgress(g_szMsgFilePair, params.m_strInName.c_str(), params.m_strOutName.c_str());
    std::vector<uint8_t> imageBytes;   // read by the conversion below
    if (bInImage)
    {
        std::string strReason;
        if (!ReadImageFile(params, options, images, imageBytes, strReason))
        {
            ConsolePrint(g_szMsgCannotOpen, strName.c_str());
            ConsoleReason(strName.c_str(), strReason);
            return OUTCOME_FAILED;
        }
        route.pInputBytes = &imageBytes;
        route.bFormatKnown = images.KnownFormat(strName, route.nFormat);
    }
    if (pImage)
        return pImage->Convert(params, route, target);
    const CRefusal refusal = route.bToStandardOutput ? CRefusal{} : Refuse(params, options, record);
    std::string strReason = refusal.m_strReason;
    if (strReason.empty() && !route.bToStandardOutput && (bInImage || !options.m_strOutputDir.empty()))
        MakeFoldersFor(params.m_strOutName, strReason);
    if (!strReason.empty())
    {
        if (refusal.m_bError)
            ConsolePrint(g_szMsgCannotOpen, params.m_strOutName.c_str());
        ConsoleReason(params.m_strOutName.c_str(), strReason);
        return refusal.m_bError ? OUTCOME_FAILED : OUTCOME_LEFT;
    }
    const EOutcome nOutcome = ConvertFile(params, route);
    if (nOutcome == OUTCOME_CONVERTED && !route.bToStandardOutput)
        record.AddWritten(params.m_strOutName, FindMode(params.m_chOutMode)->m_bFileSet);
    return nOutcome;
}
} // namespace

CExpandRules MakeExpandRules(const CRunOptions& options)
{
    CExpandRules rules;
    rules.m_bRecursive = options.m_bRecursive;
    struct stat st;
    if (!options.m_strOutputDir.empty() && stat(options.m_strOutputDir.c_str(), &st) == 0)
    {
        rules.m_bSkipDir = true;
        rules.m_SkipDir = std::make_pair(st.st_dev, st.st_ino);
    }
    return rules;
}

CBatchResult RunBatch(CConvParams& params, const CRunOptions& options, char** ppArgs, int nArgs,
                      CImageOutput* pImage)
{
    std::vector<CFileList> lists;
    CRunRecord record;
    CImageFiles images;
    const CExpandRules rules = MakeExpandRules(options);
    for (int i = 0; i < nArgs; ++i)
    {
        std::string strImage, strPath;
        if (SplitImageArgument(ppArgs[i], strImage, strPath))
        {
            lists.push_back(images.Expand(strImage, strPath));
            record.AddInput(strImage, false);   // an image is read, never written over
            continue;
        }
        lists.push_back(ExpandArgument(ppArgs[i], rules));
        const CFileList& list = lists.back();
        for (const CFileName& strName : list.m_Files)
            if (!IsStandardStream(strName))
                record.AddInput(strName, FindMode(params.m_chInMode)->m_bFileSet, list.m_bIdKnown ? &list.m_Id : nullptr);
    }
    CBatchResult result = ForEachListedFile(lists, ppArgs, [&](const CFileName& strName)
                                            { return ConvertOne(params, options, record, images, pImage, strName); });
    if (pImage && !pImage->Finish(result))
        result.Add(OUTCOME_FAILED);
    return result;
}
