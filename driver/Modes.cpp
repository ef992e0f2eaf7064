// driver/Modes.cpp: the table of mode letters.
#include "driver/Modes.h"

#include <cstring>

#include "streams/BKASCFile.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"

namespace {
// The encoding is a template argument, so each instance has the plain CStreamMaker signature and
// fits a table cell. A lambda that captured the encoding would not convert to that function
// pointer.
template <int ENCODING>
std::unique_ptr<CBaseFile> MakeWinFile(const CFileName& strName)
{ return std::make_unique<CWinFile>(strName, ENCODING); }

template <ERunFormat FORMAT>
std::unique_ptr<CBaseFile> MakeBKFile(const CFileName& strName)
{ return std::make_unique<CBKFile>(strName, FORMAT); }

std::unique_ptr<CBaseFile> MakeAscSet(const CFileName& strName)
{ return std::make_unique<CBKASCFile>(strName); }

// A null reader or writer is what bars a letter from one side: A has no writer, 8 has no reader.
// FindMode takes the first match, so each letter may have one row only.
const CMode g_Modes[] =
{
//   letter name               extension reader                     writer                     converter          no outputs set
    {'A', "Авто",             ".txt",  MakeWinFile<ENC_AUTO>,      nullptr,                   nullptr,           "",  false},
    {'U', "Unicode UTF-16LE", ".txt",  MakeWinFile<ENC_UTF16LE>,   MakeWinFile<ENC_UTF16LE>,  ConvertToWin,      "",  false},
    {'8', "Unicode UTF-8",    ".txt",  nullptr,                    MakeWinFile<ENC_UTF8>,     ConvertToWin,      "",  false},
    {'W', "Windows 1251",     ".txt",  MakeWinFile<ENC_WIN1251>,   MakeWinFile<ENC_WIN1251>,  ConvertToWin,      "",  false},
    {'O', "OEM CP-866",       ".txt",  MakeWinFile<ENC_OEM866>,    MakeWinFile<ENC_OEM866>,   ConvertToWin,      "",  false},
    {'K', "KOI8R",            ".txt",  MakeWinFile<ENC_BK_SET>,    MakeWinFile<ENC_BK_SET>,   ConvertToWin,      "",  false},
    {'R', "KOI8-R",           ".txt",  MakeWinFile<ENC_KOI8_R>,    MakeWinFile<ENC_KOI8_R>,   ConvertToWin,      "",  false},
    {'E', "Edasp",            ".edp",  MakeBKFile<RUN_EDASP>,      MakeBKFile<RUN_EDASP>,     ConvertToEdasp,    "",  false},
    {'V', "Vortex",           ".vxt",  MakeBKFile<RUN_VORTEX>,     MakeBKFile<RUN_VORTEX>,    ConvertToVortex,   "",  false},
    {'B', "Basic ASC",        ".asc",  MakeAscSet,                 MakeAscSet,                ConvertToBasicAsc, "V", true},
};
} // namespace

// The match is exact, so 'u' finds nothing; TakeModeLetter upper-cases a..z beforehand. The
// pointer is into a static table and stays valid for the whole run.
const CMode* FindMode(uint16_t chLetter)
{
    for (const CMode& mode : g_Modes)
        if (mode.m_chLetter == chLetter)
            return &mode;
    return nullptr;
}

bool CheckModes(const CConvParams& params)
{
    const CMode* pIn = FindMode(params.m_chInMode);
    const CMode* pOut = FindMode(params.m_chOutMode);
    // A known letter is not enough: A as output finds its row but fails on the null writer. main
    // relies on this test, since later checks dereference FindMode's result without a null test.
    return pIn && pIn->m_fnMakeReader && pOut && pOut->m_fnMakeWriter;
}

const char* GetModeName(uint16_t chMode)
{
    const CMode* pMode = FindMode(chMode);
    return pMode ? pMode->m_szName : "Неизвестно";
}

const char* GetOutputExtension(uint16_t chOutMode)
{
    const CMode* pMode = FindMode(chOutMode);
    return pMode ? pMode->m_szExtension : ".txt";
}

EPairCheck CheckPair(uint16_t chInMode, uint16_t chOutMode)
{
    if (chInMode == chOutMode)
        return PAIR_POINTLESS;
    const CMode* pIn = FindMode(chInMode);
    // strchr also finds the terminating zero, so a letter of 0 would match even an empty list. It
    // also narrows its argument to char: 0x156 would pass for 'V' (0x56) without the 0x80 bound.
    if (pIn && chOutMode < 0x80 && chOutMode != 0 && std::strchr(pIn->m_szNoOutputs, chOutMode))
        return PAIR_IMPOSSIBLE;
    return PAIR_OK;
}
