// streams/Console.h: every line the tool prints, and the one function that prints them.
// Templates are UTF-8; %s takes a narrow string (file names go out as the bytes they are),
// %d a signed decimal.
#pragma once

extern const char g_szUsage[];
extern const char g_szMsgBanner[];            // input mode name, output mode name
extern const char g_szMsgPointless[];
extern const char g_szMsgImpossible[];
extern const char g_szMsgNotFound[];          // the argument as typed
extern const char g_szMsgFilePair[];          // input name, output name
extern const char g_szMsgDone[];              // number of files
extern const char g_szMsgNoMemory[];
extern const char g_szMsgCannotOpen[];        // the stream's file name
extern const char g_szMsgDetected[];          // detected encoding, encoding read

// Prints to standard output, whatever the locale.
void ConsolePrint(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
