// streams/Console.h: every line the tool prints, and the one function that prints them.
// Templates are UTF-8; %s takes a narrow string (file names go out as the bytes they are),
// %d a signed decimal.
#pragma once
#include <string>

extern const char g_szUsage[];
extern const char g_szUsageMore[];          // the options beyond the classic ones
extern const char g_szMsgBanner[];            // input mode name, output mode name
extern const char g_szMsgPointless[];
extern const char g_szMsgImpossible[];
extern const char g_szMsgNotFound[];          // the argument as typed
extern const char g_szMsgFilePair[];          // input name, output name
extern const char g_szMsgDone[];              // number of files
extern const char g_szMsgNoMemory[];
extern const char g_szMsgCannotOpen[];        // the stream's file name
extern const char g_szMsgDetected[];          // detected encoding, encoding read
extern const char g_szMsgKernels[];           // the vector kernels' level (-V)
// The reasons on standard error that tell what a file lost, and where first.
extern const char g_szLossNotRepresentable[]; // count, encoding, stand-in
extern const char g_szLossIllFormed[];        // count
extern const char g_szLossFirstAt[];          // line, column
extern const char g_szLossHeldBack[];         // --strict: the output not written

// Prints to standard output, whatever the locale: the usage text and the error lines.
void ConsolePrint(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// Prints a line that tells what is going on (the banner, each file, the detection line, the
// count), unless the run is quiet.
void ConsoleProgress(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void SetConsoleQuiet(bool bQuiet);
// Sends the usage text, the error lines and the progress lines to standard error instead, when
// standard output carries data (a converted text, the --detect lines).
void SetConsoleToStandardError(bool bToStandardError);
// A line of data on standard output (a --detect line), whatever the other lines do.
void ConsoleData(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));

// "skrib: NAME: REASON" on standard error, after whatever standard output holds so far.
void ConsoleReason(const char* szName, const std::string& strReason);
// "skrib: TEXT" on standard error.
void ConsoleWarning(const std::string& strText);
