// driver/Main.cpp: the command line, the checks before any file is touched, and the run.
#include <cerrno>
#include <clocale>
#include <getopt.h>
#include <unistd.h>

#include "driver/BatchLoop.h"
#include "driver/DetectOnly.h"
#include "driver/ImageFiles.h"
#include "driver/ImageOutput.h"
#include "driver/Interrupt.h"
#include "driver/ListImages.h"
#include "driver/Modes.h"
#include "driver/NewImage.h"
#include "driver/Options.h"
#include "driver/StandardInput.h"
#include "io/StandardStreams.h"
#include "io/SystemCalls.h"
#include "simd/Kernels.h"
#include "streams/Console.h"

namespace {
void PrintUsage() { ConsolePrint("%s%s", g_szUsage, g_szUsageMore); }

// Names each mode letter that is not one of its list, as the user typed it.
void NameUnknownModes(const CConvParams& params, const CRunOptions& options)
{
    CConvParams one = params;
    one.m_chOutMode = '8';
    if (!CheckModes(one))
        ConsoleWarning("unknown input mode '" + options.m_strInArg + "'");
    one = params;
    one.m_chInMode = 'A';
    if (!CheckModes(one))
        ConsoleWarning("unknown output mode '" + options.m_strOutArg + "'");
}

bool NamesStandardInput(char** ppArgs, int nArgs)
{
    for (int i = 0; i < nArgs; ++i)
        if (IsStandardStream(ppArgs[i]))
            return true;
    return false;
}

// A BASIC ASC set is several files: it cannot be read from standard input nor written to
// standard output. True, with the reason on standard error, when the command line asks for it.
bool RefuseSetOnStandardStreams(const CConvParams& params, const CRunOptions& options, bool bStdin)
{
    if (FindMode(params.m_chOutMode)->m_bFileSet && (options.m_bStdout || bStdin))
        ConsoleWarning("BASIC ASC output is a set of files: it cannot go to standard output");
    else if (FindMode(params.m_chInMode)->m_bFileSet && bStdin)
        ConsoleWarning("a BASIC ASC set is a header file and chunk files: it cannot come from standard input");
    else
        return false;
    return true;
}

// Switches that cannot go together, each named on standard error; true when there was one.
bool RefuseContradictions(const CConvParams& params, const CRunOptions& options, bool bStdin)
{
    bool bRefused = false;
    auto refuse = [&bRefused](const char* szText)
    {
        ConsoleWarning(szText);
        bRefused = true;
    };
    const bool bSet = FindMode(params.m_chInMode)->m_bFileSet || FindMode(params.m_chOutMode)->m_bFileSet;
    if (options.m_bInPlace && bSet)
        refuse("--in-place: a BASIC ASC set is a set of files: it cannot replace its input");
    if (options.m_bInPlace && (options.m_bStdout || bStdin || !options.m_strOutputDir.empty()))
        refuse("--in-place cannot go with -c, - or -d");
    if (!options.m_strOutputDir.empty() && (options.m_bStdout || bStdin))
        refuse("-d cannot go with -c or -");
    if (options.m_bKeepName && options.m_strOutputDir.empty())
        refuse("--keep-name needs -d DIR");
    return bRefused;
}

// The checks of -d IMAGE::DIR (bIntoImage) and of --load, each named on standard error; true
// when there was one. A BASIC ASC set is tape files: no disk holds one.
bool RefuseImageContradictions(const CConvParams& params, const CRunOptions& options, bool bIntoImage)
{
    if (bIntoImage && FindMode(params.m_chOutMode)->m_bFileSet)
        ConsoleWarning("-d IMAGE::DIR: BASIC ASC output is a set of tape files; no disk holds one");
    else if (options.m_bLoadGiven && !bIntoImage && options.m_strMakeImage.empty())
        ConsoleWarning("--load goes with -d IMAGE::DIR");
    else if (!bIntoImage && options.m_strOutputDir.find("::") != std::string::npos
             && !NameExists(options.m_strOutputDir))   // a mistyped image, not a new folder
        ConsoleWarning("-d " + options.m_strOutputDir + ": no disk image of that name");
    else
        return false;
    return true;
}

// A standard stream that the run reads or writes data on and that came closed (its descriptor
// now holds /dev/null): "skrib: standard output: Bad file descriptor". True when there was one.
bool RefuseClosedStreams(const CRunOptions& options, bool bStdin)
{
    const bool bDataOut = options.m_bStdout || bStdin || options.m_bDetect || options.m_bList;
    if (bStdin && WasStandardStreamClosed(STDIN_FILENO))
        ConsoleWarning("standard input: " + ErrnoText(EBADF));
    else if (bDataOut && WasStandardStreamClosed(STDOUT_FILENO))
        ConsoleWarning("standard output: " + ErrnoText(EBADF));
    else
        return false;
    return true;
}

// Refuses pairs that pass the letter test but cannot be done; prints why.
bool RefusePair(const CConvParams& params)
{
    switch (CheckPair(params.m_chInMode, params.m_chOutMode))
    {
    case PAIR_POINTLESS:
        ConsolePrint("%s", g_szMsgPointless);
        return true;
    case PAIR_IMPOSSIBLE:
        ConsolePrint("%s", g_szMsgImpossible);
        return true;
    case PAIR_OK:
        break;
    }
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    GuardStandardStreams();   // before anything is opened
    // Messages are UTF-8 whatever the locale; a Russian one is taken only if it is there.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    if (argc > 0)
        argv[0] = const_cast<char*>("skrib");   // getopt_long's messages begin "skrib:"
    CConvParams params;
    CRunOptions options;
    if (argc < 2)
    {
        PrintUsage();
        return EXIT_ALL_DONE;
    }
    const EAction nAction = ParseCommandLine(argc, argv, params, options);
    if (nAction == ACTION_HELP)
    {
        PrintUsage();
        return EXIT_ALL_DONE;
    }
    if (nAction == ACTION_VERSION)
    {
        ConsolePrint("%s", GetVersionLine());
        ConsolePrint(g_szMsgKernels, GetKernelLevel());
        return EXIT_ALL_DONE;
    }
    if (!CheckModes(params))
    {
        NameUnknownModes(params, options);
        PrintUsage();
        return EXIT_USAGE;
    }
    int nArgs = argc - optind;
    char** args = argv + optind;
    TakeNewImageSize(options, nArgs, args);
    const bool bStdin = NamesStandardInput(argv + optind, argc - optind);
    std::string strImage, strImagePath;
    const bool bIntoImage = !options.m_strOutputDir.empty()
                            && SplitImageArgument(options.m_strOutputDir, strImage, strImagePath);
    // A command line that is wrong stops the run before any file is touched.
    if (options.m_nUsageErrors > 0 || RefuseContradictions(params, options, bStdin)
        || RefuseImageContradictions(params, options, bIntoImage)
        || RefuseNewImageUsage(options, nArgs))
    {
        ConsoleWarning("nothing converted; see 'skrib --help'");
        return EXIT_USAGE;
    }
    if (!options.m_strMakeImage.empty())
        return RunNewImage(options, args[0]);
    if (RefuseClosedStreams(options, bStdin))
        return EXIT_FILES_FAILED;
    // Standard output carries data: the lines of the run are left out, as a pipe's tools do,
    // unless -v asks for them on standard error.
    const bool bPipe = options.m_bStdout || bStdin;
    SetConsoleQuiet(options.m_bQuiet || (bPipe && !options.m_bVerbose));
    SetConsoleToStandardError(bPipe || options.m_bDetect || options.m_bList);
    if (options.m_bList)
        return ExitStatusOf(RunListImages(argv + optind, argc - optind));
    if (options.m_bDetect)
        return ExitStatusOf(RunDetectOnly(argv + optind, argc - optind, MakeExpandRules(options)));
    if (RefuseSetOnStandardStreams(params, options, bStdin))
        return EXIT_USAGE;
    // The image of -d IMAGE::DIR is read once, before any conversion.
    CImageOutput imageOutput(options.m_bNoClobber, options.m_bLoadGiven, options.m_nLoad);
    if (bIntoImage)
    {
        const int nStatus = imageOutput.Open(strImage, strImagePath);
        if (nStatus == EXIT_USAGE)
            ConsoleWarning("nothing converted; see 'skrib --help'");
        if (nStatus != EXIT_ALL_DONE)
            return nStatus;
    }
    InstallInterruptHandlers();
    ConsoleProgress(g_szMsgBanner, GetModeName(params.m_chInMode), GetModeName(params.m_chOutMode));
    if (RefusePair(params))
        return EXIT_USAGE;
    const CBatchResult result = RunBatch(params, options, argv + optind, argc - optind,
                                         bIntoImage ? &imageOutput : nullptr);
    ConsoleProgress(g_szMsgDone, static_cast<int>(result.m_nFiles));
    if (optind >= argc)
    {
        ConsoleWarning("no file given");
        return EXIT_USAGE;
    }
    return ExitStatusOf(result);
}
