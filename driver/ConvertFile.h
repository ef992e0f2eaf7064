// driver/ConvertFile.h: one file's conversion: its reader, its writer and the output mode's
// converter.
#pragma once
#include <cstdint>
#include <vector>

#include "detect/BKFormatClassifier.h"
#include "driver/Modes.h"
#include "driver/Outcome.h"
#include "streams/WinFile.h"

// Where one file's text comes from and goes to, beyond the names in CConvParams.
struct CFileRoute
{
    int nInputFd = -1;            // read this descriptor (standard input's file), not the name
    const std::vector<uint8_t>* pInputBytes = nullptr;   // or these bytes (a file inside a disk
                                                         // image), which outlive the conversion
    bool bToStandardOutput = false;
    int nOutputFd = -1;           // write this descriptor as it is (a file in memory for a disk
                                  // image), not a file under the output's name
    bool bInPlace = false;        // the output replaces the input it is read from
    bool bStrict = false;         // a file that loses a character fails; its old output stays
    bool bFormatKnown = false;    // under input mode A: nFormat is the BK-format verdict on the
    EBKFormat nFormat = BK_NOT_EDITOR;   // input's bytes already (a listed kind of an image's file)
    CTextForm form;               // of a Windows text output
};

// Converts params.m_strInName into params.m_strOutName with the streams and the converter
// that the two mode letters select (both must pass CheckModes). Under input mode A a text of a
// BK editor is read by that editor's reader, with its detection line, and one already in the
// output's format is left as it is (OUTCOME_LEFT). The converter prints its
// failure line; the reason goes to standard error here, and so does a line for each kind of
// character the file lost. OUTCOME_CONVERTED when the output was written whole.
EOutcome ConvertFile(const CConvParams& params, const CFileRoute& route);
