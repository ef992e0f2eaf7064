// driver/ConvertFile.h: one file's conversion: its reader, its writer and the output mode's
// converter.
#pragma once
#include "driver/Modes.h"
#include "streams/WinFile.h"

// Where one file's text comes from and goes to, beyond the names in CConvParams.
struct CFileRoute
{
    int nInputFd = -1;            // read this descriptor (standard input's file), not the name
    bool bToStandardOutput = false;
    CTextForm form;               // of a Windows text output
};

enum EFileOutcome
{
    FILE_CONVERTED,               // the output was written whole
    FILE_LEFT,                    // nothing to do: the input is already in the output's format
    FILE_FAILED,
};

// Converts params.m_strInName into params.m_strOutName with the streams and the converter
// that the two mode letters select (both must pass CheckModes). Under input mode A a text of a
// BK editor is read by that editor's reader, with its detection line. The converter prints its
// failure line; the reason goes to standard error here.
EFileOutcome ConvertFile(const CConvParams& params, const CFileRoute& route);
