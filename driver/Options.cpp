// driver/Options.cpp: getopt_long over the command line, mode words and tab widths.
#include "driver/Options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <getopt.h>

#include "io/BaseFile.h"
#include "streams/Console.h"

#ifndef SKRIB_VERSION
#define SKRIB_VERSION "unknown"
#endif

namespace {
enum { OPT_EXIT_CODE = 256, OPT_LF, OPT_NO_BOM, OPT_KEEP_TABS, OPT_UNIX, OPT_DETECT, OPT_LIST };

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
    {nullptr,      0,                 nullptr, 0},
};

// Encoding names that stand for a mode letter, so that "-o utf8" is not taken for "u".
struct CModeWord
{
    const char* m_szWord;
    uint16_t m_chInput;           // the input letter it selects
    uint16_t m_chOutput;
};

//  A UTF-8 input has no letter of its own: "a" recognises UTF-8 by its validity and reads
//  ASCII alike, where "u" would read a UTF-8 file without a mark as UTF-16LE.
const CModeWord g_ModeWords[] =
{
    {"utf8",         'A', '8'},  {"utf-8",    'A', '8'},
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
        if (bInput && chMode == 'A')
            ConsoleWarning(std::string("input mode '") + szArg + "' taken as 'a': UTF-8 is recognised");
        return;
    }
    const uint16_t ch = static_cast<unsigned char>(szArg[0]);
    if (ch == 0)
        return;
    chMode = (ch >= 'a' && ch <= 'z') ? static_cast<uint16_t>(ch - 'a' + 'A') : ch;
}

// A decimal number as atoi reads it: white space, a sign, digits up to the first other
// character; no digits give 0. What is not a clean tab width (IsTabWidth) is named on stderr.
int ParseTabWidth(const char* szArg, CRunOptions& options)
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
    else
        return nWidth;
    ++options.m_nUsageErrors;
    return nWidth;
}
} // namespace

EAction ParseCommandLine(int argc, char** argv, CConvParams& params, CRunOptions& options)
{
    bool bVersion = false;
    int nOption;
    while ((nOption = getopt_long(argc, argv, "hi:o:t:nqVc", g_LongOptions, nullptr)) != -1)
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
        case 't': params.m_nTabWidth = ParseTabWidth(optarg, options); break;
        case 'n': options.m_bNoClobber = true; break;
        case 'q': options.m_bQuiet = true; break;
        case 'V': bVersion = true; break;
        case OPT_EXIT_CODE: options.m_bExitCode = true; break;
        case 'c': options.m_bStdout = true; break;
        case OPT_DETECT: options.m_bDetect = true; break;
        case OPT_LIST: options.m_bList = true; break;
        case OPT_LF: options.m_Form.m_bLineFeeds = true; break;
        case OPT_NO_BOM: options.m_Form.m_bNoMark = true; break;
        case OPT_KEEP_TABS: options.m_Form.m_bTabs = true; break;
        case OPT_UNIX: options.m_Form = {true, true, true}; break;
        default: ++options.m_nUsageErrors; break;   // getopt_long has said what was wrong
        }
    }
    return bVersion ? ACTION_VERSION : ACTION_RUN;
}

const char* GetVersionLine() { return "skrib " SKRIB_VERSION "\n"; }
