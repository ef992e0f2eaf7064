// driver/Modes.cpp: the table of mode letters.
#include "driver/Modes.h"

#include <cstring>

namespace {
struct CModeInfo
{
    uint16_t m_chLetter;
    const char* m_szName;
    bool m_bInput;                // may stand after -i
    bool m_bOutput;               // may stand after -o
    const char* m_szExtension;    // of the files written in this mode
};

const CModeInfo g_Modes[] =
{
    {'A', "Авто",             true,  false, ".txt"},
    {'U', "Unicode UTF-16LE", true,  true,  ".txt"},
    {'8', "Unicode UTF-8",    false, true,  ".txt"},
    {'W', "Windows 1251",     true,  true,  ".txt"},
    {'O', "OEM CP-866",       true,  true,  ".txt"},
    {'K', "KOI8R",            true,  true,  ".txt"},
    {'E', "Edasp",            true,  true,  ".edp"},
    {'V', "Vortex",           true,  true,  ".vxt"},
    {'B', "Basic ASC",        true,  true,  ".asc"},
};

const CModeInfo* FindMode(uint16_t chMode)
{
    for (const CModeInfo& mode : g_Modes)
        if (mode.m_chLetter == chMode)
            return &mode;
    return nullptr;
}
} // namespace

bool CheckModes(const CConvParams& params)
{
    const CModeInfo* pIn = FindMode(params.m_chInMode);
    const CModeInfo* pOut = FindMode(params.m_chOutMode);
    return pIn && pIn->m_bInput && pOut && pOut->m_bOutput;
}

const char* GetModeName(uint16_t chMode)
{
    const CModeInfo* pMode = FindMode(chMode);
    return pMode ? pMode->m_szName : "Неизвестно";
}

const char* GetOutputExtension(uint16_t chOutMode)
{
    const CModeInfo* pMode = FindMode(chOutMode);
    return pMode ? pMode->m_szExtension : ".txt";
}
