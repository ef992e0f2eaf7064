// fuzz/SourceText.h: what the converters must agree on for the text of a fuzzed input, as its
// reader delivers it (OpenAndReadCodes in tests/support/ReadToEnd.h).
#pragma once
#include <string>

#include "io/BaseFile.h"

// True when every converter must keep the text's lines and columns: no code that one converter
// treats otherwise than another. Windows text and BASIC ASC (RUN_NONE): no code below 32 but
// tab, line feed, and a carriage return right before a line feed; and no code 0x0C40 first
// (the bytes 40 0C in UTF-16LE), which ConvertToWin takes for a BK text header. BK editor
// files: no carriage return (13) and no header 40 0C first; their other control codes (11, 12,
// 14..31) take no column anywhere: Windows text drops them, Edasp and Vortex keep them as bytes.
bool IsFaithfulSource(const std::u16string& codes, ERunFormat nFormat);

// True when a BK editor file's text holds control codes 11, 12 or 14..31, which BK outputs keep
// and Windows text drops: the BK files are then not the exact BK form of ConvertToWin's text,
// and a BASIC ASC set shows them as pictures.
bool HasBKControlCodes(const std::u16string& codes, ERunFormat nFormat);

// What ConvertToWin writes for a faithful RUN_NONE source: tabs spaced out to the stops of
// nTab columns, the carriage return of each CR LF dropped, everything else as it is.
std::u16string ExpectedWrittenCodes(const std::u16string& codes, int nTab);
