// driver/ConvParams.h: the conversion parameters of a run: the two mode letters, the tab width
// given on the command line, and the names of the file being converted.
#pragma once
#include <cstdint>

#include "driver/OutputName.h"
#include "io/FileName.h"

struct CConvParams
{
    uint16_t m_chInMode = 'A';
    uint16_t m_chOutMode = 'U';
    int m_nTabWidth = 0;          // as given on the command line; 0 when none was
    CFileName m_strInName;
    CFileName m_strOutName;

    // Derives m_strOutName from m_strInName and the output letter.
    void MakeOutputName() { m_strOutName = DeriveOutputName(m_strInName, m_chOutMode); }
};
