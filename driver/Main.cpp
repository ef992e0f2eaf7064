// driver/Main.cpp: the command line, the checks before any file is touched, and the run.
#include <clocale>
#include <getopt.h>

#include "driver/BatchLoop.h"
#include "driver/DetectOnly.h"
#include "driver/Interrupt.h"
#include "driver/ListImages.h"
#include "driver/Modes.h"
#include "driver/Options.h"
#include "driver/StandardInput.h"
#include "simd/Kernels.h"
#include "streams/Console.h"

namespace {
constexpr int EXIT_FILES_FAILED = 1;   // with --exit-code
constexpr int EXIT_USAGE = 2;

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
    // Messages are UTF-8 whatever the locale; a Russian one is taken only if it is there.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    CConvParams params;
    CRunOptions options;
    if (argc < 2)
    {
        PrintUsage();
        return 0;
    }
    const EAction nAction = ParseCommandLine(argc, argv, params, options);
    if (nAction == ACTION_HELP)
    {
        PrintUsage();
        return 0;
    }
    if (nAction == ACTION_VERSION)
    {
        ConsolePrint("%s", GetVersionLine());
        ConsolePrint(g_szMsgKernels, GetKernelLevel());
        return 0;
    }
    const int nUsageStatus = options.m_bExitCode ? EXIT_USAGE : 0;
    if (!CheckModes(params))
    {
        NameUnknownModes(params, options);
        PrintUsage();
        return nUsageStatus;
    }
    // With --exit-code a command line that is wrong stops the run before any file is touched.
    if (options.m_bExitCode && (options.m_nUsageErrors > 0 || optind >= argc))
    {
        if (optind >= argc)
            ConsoleWarning("no file given");
        ConsoleWarning("nothing converted; see 'skrib --help'");
        return EXIT_USAGE;
    }
    SetConsoleQuiet(options.m_bQuiet);
    const bool bStdin = NamesStandardInput(argv + optind, argc - optind);
    // Standard output carries data: every line of the run goes to standard error.
    SetConsoleToStandardError(options.m_bStdout || options.m_bDetect || options.m_bList || bStdin);
    if (options.m_bList)   // new: its status tells how it went, --exit-code or not
        return RunListImages(argv + optind, argc - optind).m_nFailed > 0 ? EXIT_FILES_FAILED : 0;
    if (options.m_bDetect)
    {
        const CBatchResult result = RunDetectOnly(argv + optind, argc - optind);
        return options.m_bExitCode && result.m_nFailed > 0 ? EXIT_FILES_FAILED : 0;
    }
    if (RefuseSetOnStandardStreams(params, options, bStdin))
        return nUsageStatus;
    InstallInterruptHandlers();
    ConsoleProgress(g_szMsgBanner, GetModeName(params.m_chInMode), GetModeName(params.m_chOutMode));
    if (RefusePair(params))
        return nUsageStatus;
    const CBatchResult result = RunBatch(params, options, argv + optind, argc - optind);
    ConsoleProgress(g_szMsgDone, static_cast<int>(result.m_nFiles));
    if (!options.m_bExitCode)
        return 0;
    return result.m_nFailed > 0 ? EXIT_FILES_FAILED : 0;
}
