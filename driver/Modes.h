// driver/Modes.h: the mode letters. One row per letter says all that the letter selects: its
// display name, the extension of its files, the reader it reads with, the writer and converter
// it writes with, and the outputs it cannot go to.
#pragma once
#include <cstdint>
#include <memory>

#include "convert/Converters.h"
#include "driver/ConvParams.h"
#include "io/BaseFile.h"

using CStreamMaker = std::unique_ptr<CBaseFile> (*)(const CFileName& strName);

struct CMode
{
    uint16_t m_chLetter;
    const char* m_szName;            // in the banner
    const char* m_szExtension;       // of the files written in this mode, with its dot
    CStreamMaker m_fnMakeReader;     // null: not an input mode
    CStreamMaker m_fnMakeWriter;     // null: not an output mode
    CConverter m_fnConvert;          // writes this mode, from any reader
    const char* m_szNoOutputs;       // output letters that this input cannot be converted to
    bool m_bFileSet;                 // a BASIC ASC set: a header file and its chunk files
};

// The row of a letter, or null for a letter of no mode.
const CMode* FindMode(uint16_t chLetter);

// True when the input letter is an input mode and the output letter an output mode.
bool CheckModes(const CConvParams& params);
// The display name of a mode letter; "Неизвестно" for any other letter.
const char* GetModeName(uint16_t chMode);
// The extension that the output letter gives its files, with its dot.
const char* GetOutputExtension(uint16_t chOutMode);

// Pairs that pass CheckModes and are still not done.
enum EPairCheck
{
    PAIR_OK,
    PAIR_POINTLESS,               // the same letter twice
    PAIR_IMPOSSIBLE,              // B to V: the Vortex look-ahead cannot seek in a set
};
EPairCheck CheckPair(uint16_t chInMode, uint16_t chOutMode);
