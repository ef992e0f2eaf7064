// fuzz/SourceText.h: what the converters must agree on for the text of a fuzzed input, as its
// reader delivers it (OpenAndReadCodes in tests/support/ReadToEnd.h).
#pragma once
#include <string>

#include "streams/BaseFile.h"

// True when every converter must keep the text's lines and columns: no code that one converter
// treats otherwise than another. Windows text and BASIC ASC (RUN_NONE): no code below 32 but
// tab, line feed, and a carriage return right before a line feed; and no code 0x0C40 first
// (the bytes 40 0C in UTF-16LE), which ConvertToWin takes for a BK text header. BK editor
// files: no code 11..31 (0..10 are line ends, blank runs and tabs to every converter), which
// rules out the header 40 0C too.
bool IsFaithfulSource(const std::u16string& codes, ERunFormat nFormat);

// What ConvertToWin writes for a faithful RUN_NONE source: tabs spaced out to the stops of
// nTab columns, the carriage return of each CR LF dropped, everything else as it is.
std::u16string ExpectedWrittenCodes(const std::u16string& codes, int nTab);
