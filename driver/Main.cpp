// driver/Main.cpp: the command line and the batch loop.
#include <clocale>
#include <cstdlib>
#include <getopt.h>

#include "driver/Batch.h"
#include "driver/FileList.h"
#include "driver/Modes.h"
#include "streams/Console.h"

namespace {
const option g_LongOptions[] =
{
    {"help",   no_argument,       nullptr, 'h'},
    {"input",  required_argument, nullptr, 'i'},
    {"output", required_argument, nullptr, 'o'},
    {"tab",    required_argument, nullptr, 't'},
    {nullptr,  0,                 nullptr, 0},
};

void PrintUsage() { ConsolePrint("%s", g_szUsage); }

// The first character of a mode argument, a..z upper-cased; an empty argument keeps chMode.
void TakeModeLetter(const char* szArg, uint16_t& chMode)
{
    const uint16_t ch = static_cast<unsigned char>(szArg[0]);
    if (ch == 0)
        return;
    chMode = (ch >= 'a' && ch <= 'z') ? static_cast<uint16_t>(ch - 'a' + 'A') : ch;
}

// A decimal number as atoi reads it: white space, a sign, digits up to the first other
// character; no digits give 0.
int ParseTabWidth(const char* szArg)
{
    const long n = std::strtol(szArg, nullptr, 10);
    return n < -0x7FFFFFFFL ? -0x7FFFFFFF : n > 0x7FFFFFFFL ? 0x7FFFFFFF : static_cast<int>(n);
}

// Returns false when the usage text was asked for.
bool ParseOptions(int argc, char** argv, CConvParams& params)
{
    int nOption;
    while ((nOption = getopt_long(argc, argv, "hi:o:t:", g_LongOptions, nullptr)) != -1)
    {
        switch (nOption)
        {
        case 'h': return false;
        case 'i': TakeModeLetter(optarg, params.m_chInMode); break;
        case 'o': TakeModeLetter(optarg, params.m_chOutMode); break;
        case 't': params.m_nTabWidth = ParseTabWidth(optarg); break;
        default:  break;                   // getopt_long has said what was wrong
        }
    }
    return true;
}

// Refuses pairs that pass the letter test but cannot be done; prints why.
bool RefusePair(const CConvParams& params)
{
    if (params.m_chInMode == params.m_chOutMode)
    {
        ConsolePrint("%s", g_szMsgPointless);
        return true;
    }
    if (params.m_chInMode == 'B' && params.m_chOutMode == 'V')
    {
        ConsolePrint("%s", g_szMsgImpossible);
        return true;
    }
    return false;
}

unsigned ConvertArgument(CConvParams& params, const char* szArg)
{
    const CFileList list = ExpandArgument(szArg);
    if (!list.m_bMatched)
    {
        ConsolePrint(g_szMsgNotFound, szArg);
        return 0;
    }
    for (const CFileName& strName : list.m_Files)
    {
        params.m_strInName = strName;
        params.m_strOutName.clear();
        params.MakeOutputName();
        ConsolePrint(g_szMsgFilePair, params.m_strInName.c_str(), params.m_strOutName.c_str());
        ConvertFile(params);
    }
    return static_cast<unsigned>(list.m_Files.size());
}
} // namespace

int main(int argc, char** argv)
{
    // Messages are UTF-8 whatever the locale; a Russian one is taken only if it is there.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    CConvParams params;
    if (argc < 2 || !ParseOptions(argc, argv, params) || !CheckModes(params))
    {
        PrintUsage();
        return 0;
    }
    ConsolePrint(g_szMsgBanner, GetModeName(params.m_chInMode), GetModeName(params.m_chOutMode));
    if (RefusePair(params))
        return 0;
    unsigned nFiles = 0;
    for (int i = optind; i < argc; ++i)
        nFiles += ConvertArgument(params, argv[i]);
    ConsolePrint(g_szMsgDone, static_cast<int>(nFiles));
    return 0;
}
