// driver/Options.cpp: getopt_long over the command line, mode words and tab widths.
#include "driver/Options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <getopt.h>
#include <string>
#include <vector>

#include "io/BaseFile.h"
#include "streams/Console.h"

#ifndef SKRIB_VERSION
#define SKRIB_VERSION "unknown"
#endif

namespace {
enum
{
    OPT_EXIT_CODE = 256, OPT_LF, OPT_NO_BOM, OPT_KEEP_TABS, OPT_UNIX, OPT_DETECT, OPT_LIST, OPT_STRICT,
    OPT_KEEP_CONTROLS, OPT_IN_PLACE, OPT_KEEP_NAME, OPT_LOAD, OPT_MKIMAGE, OPT_SIZE, OPT_BOOT,
};

const option g_LongOptions[] =
{
    {"help",       no_argument,       nullptr, 'h'},
    {"input",      required_argument, nullptr, 'i'},
    {"output",     required_argument, nullptr, 'o'},
    {"tab",        required_argument, nullptr, 't'},
    {"no-clobber", no_argument,       nullptr, 'n'},
    {"quiet",      no_argument,       nullptr, 'q'},
    {"exit-code",  no_argument,       nullptr, OPT_EXIT_CODE},
    {"version",    no_argument,       nullptr, 'V'},
    {"lf",         no_argument,       nullptr, OPT_LF},
    {"no-bom",     no_argument,       nullptr, OPT_NO_BOM},
    {"keep-tabs",  no_argument,       nullptr, OPT_KEEP_TABS},
    {"unix",       no_argument,       nullptr, OPT_UNIX},
    {"stdout",     no_argument,       nullptr, 'c'},
    {"detect",     no_argument,       nullptr, OPT_DETECT},
    {"list",       no_argument,       nullptr, OPT_LIST},
    {"verbose",    no_argument,       nullptr, 'v'},
    {"strict",     no_argument,       nullptr, OPT_STRICT},
    {"keep-controls", no_argument,    nullptr, OPT_KEEP_CONTROLS},
    {"in-place",   no_argument,       nullptr, OPT_IN_PLACE},
    {"output-dir", required_argument, nullptr, 'd'},
    {"keep-name",  no_argument,       nullptr, OPT_KEEP_NAME},
    {"recursive",  no_argument,       nullptr, 'r'},
    {"load",       required_argument, nullptr, OPT_LOAD},
    {"mkimage",    required_argument, nullptr, OPT_MKIMAGE},
    {"size",       required_argument, nullptr, OPT_SIZE},
    {"boot",       required_argument, nullptr, OPT_BOOT},
    {nullptr,      0,                 nullptr, 0},
};

// The options of the classic command line. An abbreviation that fits one of them and a newer
// option too (--in: --input and --in-place; --out: --output and --output-dir) stays the
// classic one, as it was before the newer options came.
const char* const g_szClassicOptions[] = {"help", "input", "output", "tab"};

bool IsPrefix(const std::string& strShort, const char* szLong)
{
    return std::string(szLong).compare(0, strShort.size(), strShort) == 0;
}

// Spells such abbreviations out in argv, up to "--", before getopt_long sees them.
void PreferClassicOptions(int argc, char** argv)
{
    static std::vector<std::string> s_Spelled;
    s_Spelled.reserve(static_cast<size_t>(argc));
    for (int i = 1; i < argc; ++i)
    {
        const std::string strArg = argv[i];
        if (strArg == "--")
            return;
        if (strArg.size() < 3 || strArg.compare(0, 2, "--") != 0)
            continue;
        const size_t nEqual = strArg.find('=');
        const std::string strName = strArg.substr(2, nEqual == std::string::npos ? std::string::npos : nEqual - 2);
        for (const char* szClassic : g_szClassicOptions)
        {
            if (strName == szClassic || !IsPrefix(strName, szClassic))
                continue;
            s_Spelled.push_back("--" + std::string(szClassic)
                                + (nEqual == std::string::npos ? "" : strArg.substr(nEqual)));
            argv[i] = s_Spelled.back().data();
            break;
        }
    }
}

// Encoding names that stand for a mode letter, so that "-o utf8" is not taken for "u".
struct CModeWord
{
    const char* m_szWord;
    uint16_t m_chInput;           // the input letter it selects
    uint16_t m_chOutput;
};

//  As input, "utf8" is "u" by its first letter: mode u reads UTF-8 and UTF-16LE alike.
const CModeWord g_ModeWords[] =
{
    {"utf8",         'U', '8'},  {"utf-8",    'U', '8'},
    {"utf16",        'U', 'U'},  {"utf-16",   'U', 'U'},
    {"utf16le",      'U', 'U'},  {"utf-16le", 'U', 'U'},
    {"cp1251",       'W', 'W'},  {"1251",     'W', 'W'},  {"windows-1251", 'W', 'W'},
    {"cp866",        'O', 'O'},  {"866",      'O', 'O'},  {"ibm866",       'O', 'O'},
    {"koi8-r",       'R', 'R'},  // iconv's name; "koi8r" stays the BK set, as "KOI8R" names it
};

bool EqualWord(const char* szArg, const char* szWord)
{
    for (; *szArg && *szWord; ++szArg, ++szWord)
        if (std::tolower(static_cast<unsigned char>(*szArg)) != *szWord)
            return false;
    return *szArg == *szWord;
}

// An encoding name gives its mode; otherwise the first character, a..z upper-cased, and the
// rest is ignored (-iwin is W). An empty argument keeps chMode.
void TakeModeLetter(const char* szArg, bool bInput, uint16_t& chMode)
{
    for (const CModeWord& word : g_ModeWords)
    {
        if (!EqualWord(szArg, word.m_szWord))
            continue;
        chMode = bInput ? word.m_chInput : word.m_chOutput;
        return;
    }
    const uint16_t ch = static_cast<unsigned char>(szArg[0]);
    if (ch == 0)
        return;
    chMode = (ch >= 'a' && ch <= 'z') ? static_cast<uint16_t>(ch - 'a' + 'A') : ch;
}

// A decimal number as atoi reads it: white space, a sign, digits up to the first other
// character; no digits give 0. What is not a clean tab width (IsTabWidth) is named on stderr,
// a warning only: the run goes on with the width the readers take without one.
int ParseTabWidth(const char* szArg)
{
    char* pEnd = nullptr;
    errno = 0;
    const long n = std::strtol(szArg, &pEnd, 10);
    const int nWidth = n < -0x7FFFFFFFL ? -0x7FFFFFFF : n > 0x7FFFFFFFL ? 0x7FFFFFFF : static_cast<int>(n);
    const std::string strQuoted = std::string("tab width '") + szArg + "'";
    if (pEnd == szArg)
        ConsoleWarning(strQuoted + " is not a number: ignored");
    else if (!IsTabWidth(nWidth))
        ConsoleWarning(strQuoted + " is outside " + std::to_string(MIN_TAB_WIDTH) + ".."
                       + std::to_string(MAX_TAB_WIDTH) + ": ignored");
    else if (*pEnd)
        ConsoleWarning(strQuoted + " taken as " + std::to_string(nWidth));
    return nWidth;
}
// An unsigned number of the given base, whole, up to nMax; false (named on stderr as a usage
// error) for anything else.
bool ParseNumber(const char* szOption, const char* szArg, int nBase, unsigned long nMax, const char* szWhat,
                 unsigned long& nValue)
{
    char* pEnd = nullptr;
    errno = 0;
    nValue = std::strtoul(szArg, &pEnd, nBase);
    if (errno == 0 && pEnd != szArg && *pEnd == '\0' && szArg[0] != '-' && szArg[0] != '+'
        && !std::isspace(static_cast<unsigned char>(szArg[0])) && nValue <= nMax)
        return true;
    ConsoleWarning(std::string(szOption) + ": '" + szArg + "' is not " + szWhat);
    return false;
}
} // namespace

EAction ParseCommandLine(int argc, char** argv, CConvParams& params, CRunOptions& options)
{
    bool bVersion = false;
    int nOption;
    PreferClassicOptions(argc, argv);
    while ((nOption = getopt_long(argc, argv, "hi:o:t:nqVcvd:r", g_LongOptions, nullptr)) != -1)
    {
        switch (nOption)
        {
        case 'h': return ACTION_HELP;
        case 'i':
            options.m_strInArg = optarg;
            TakeModeLetter(optarg, true, params.m_chInMode);
            break;
        case 'o':
            options.m_strOutArg = optarg;
            TakeModeLetter(optarg, false, params.m_chOutMode);
            break;
        case 't': params.m_nTabWidth = ParseTabWidth(optarg); break;
        case 'n': options.m_bNoClobber = true; break;
        case 'q': options.m_bQuiet = true; break;
        case 'V': bVersion = true; break;
        case OPT_EXIT_CODE: break;   // the status tells how the run went, with or without it
        case 'v': options.m_bVerbose = true; break;
        case OPT_STRICT: options.m_bStrict = true; break;
        case OPT_IN_PLACE: options.m_bInPlace = true; break;
        case 'd': options.m_strOutputDir = optarg; break;
        case OPT_KEEP_NAME: options.m_bKeepName = true; break;
        case 'r': options.m_bRecursive = true; break;
        case OPT_LOAD:
        {
            unsigned long nLoad = 0;
            options.m_bLoadGiven = true;
            if (ParseNumber("--load", optarg, 8, 0177777, "an octal address 0..177777", nLoad))
                options.m_nLoad = static_cast<uint16_t>(nLoad);
            else
                ++options.m_nUsageErrors;
            break;
        }
        case OPT_MKIMAGE: options.m_strMakeImage = optarg; break;
        case OPT_SIZE:
        {
            unsigned long nKB = 0;
            options.m_bImageKBGiven = true;
            if (ParseNumber("--size", optarg, 10, 0xFFFFFFFFul, "a size in KB", nKB))
                options.m_nImageKB = static_cast<uint32_t>(nKB);
            else
                ++options.m_nUsageErrors;
            break;
        }
        case OPT_BOOT: options.m_strBoot = optarg; break;
        case OPT_KEEP_CONTROLS: options.m_Form.m_bControls = true; break;
        case 'c': options.m_bStdout = true; break;
        case OPT_DETECT: options.m_bDetect = true; break;
        case OPT_LIST: options.m_bList = true; break;
        case OPT_LF: options.m_Form.m_bLineFeeds = true; break;
        case OPT_NO_BOM: options.m_Form.m_bNoMark = true; break;
        case OPT_KEEP_TABS: options.m_Form.m_bTabs = true; break;
        case OPT_UNIX: options.m_Form = {true, true, true, true}; break;
        default: ++options.m_nUsageErrors; break;   // getopt_long has said what was wrong
        }
    }
    return bVersion ? ACTION_VERSION : ACTION_RUN;
}

const char* GetVersionLine() { return "skrib " SKRIB_VERSION "\n"; }
