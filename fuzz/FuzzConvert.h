// fuzz/FuzzConvert.h: one fuzzed input through every converter that accepts its reader, with
// the checks that hold for any input.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/BaseFile.h"

enum ESourceKind
{
    SOURCE_WIN_TEXT,     // CWinFile: every converter
    SOURCE_BK_EDITOR,    // CBKFile, Edasp or Vortex: every converter
    SOURCE_BASIC_ASC,    // CBKASCFile: ConvertToWin and ConvertToEdasp only, as the tool allows
};

struct CFuzzSource
{
    ESourceKind m_nKind;
    std::function<std::unique_ptr<CBaseFile>()> m_fnMakeReader;   // a new, unopened reader
    std::vector<std::string> m_Files;   // every file the reader may read; none may change
};

// Runs ConvertToWin into every Windows encoding and each BK converter the source allows, on
// files in FuzzDir(). Fails (aborts) when a source file changed, when an output breaks the
// rules of its format, or, for a source whose codes every converter treats alike, when a BK
// output read back by ConvertToWin differs from the direct conversion in any visible
// character, line or column.
void FuzzConvert(const CFuzzSource& source);
