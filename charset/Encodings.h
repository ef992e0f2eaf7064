// charset/Encodings.h: the encodings of PC text files, by code, and their display names.
#pragma once
#include <cstdint>

enum
{
    ENC_AUTO = 0,       // to be detected when a file is read
    ENC_BK_SET = 1,     // the BK computer's own set ("KOI8R" to the user), not KOI8-R
    ENC_OEM866 = 2,
    ENC_WIN1251 = 3,
    ENC_UTF8 = 4,
    ENC_UTF16LE = 5,
    ENC_KOI8_R = 6,     // the KOI8-R of Unix mail and manual pages (ё and Ё at A3 and B3)
};

// The display name of an encoding code; "Неизвестно" for anything but 1..6.
const char* GetEncodingName(int nEncoding);
// The name iconv knows the encoding by ("BK-KOI8" for the BK set, which iconv does not know),
// for the --detect lines; "unknown" for anything but 1..6.
const char* GetIconvName(int nEncoding);

// The byte-order marks that begin a Unicode text file.
inline constexpr uint8_t UTF8_MARK[] = {0xEF, 0xBB, 0xBF};
inline constexpr uint8_t UTF16LE_MARK[] = {0xFF, 0xFE};
