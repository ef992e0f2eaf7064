// driver/Modes.h: the conversion parameters of a run, the mode letters and the output names.
#pragma once
#include <cstdint>

#include "streams/BaseFile.h"

struct CConvParams
{
    uint16_t m_chInMode = 'A';
    uint16_t m_chOutMode = 'U';
    int m_nTabWidth = 0;          // as given on the command line; 0 when none was
    CFileName m_strInName;
    CFileName m_strOutName;

    // Derives m_strOutName from m_strInName and the output letter (OutputName.cpp).
    void MakeOutputName();
};

// True when the input letter is one of "ABUWOKEV" and the output letter one of "8BUWOKEV".
bool CheckModes(const CConvParams& params);
// The display name of a mode letter; "Неизвестно" for any other letter.
const char* GetModeName(uint16_t chMode);
// The extension that the output letter gives its files, with its dot.
const char* GetOutputExtension(uint16_t chOutMode);
