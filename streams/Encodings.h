// streams/Encodings.h: the encodings of PC text files, by code, and their display names.
#pragma once

enum
{
    ENC_AUTO = 0,       // to be detected when a file is read
    ENC_KOI8R = 1,      // the BK computer's own set, not the KOI8-R of other systems
    ENC_OEM866 = 2,
    ENC_WIN1251 = 3,
    ENC_UTF8 = 4,
    ENC_UTF16LE = 5,
};

// The display name of an encoding code; "Неизвестно" for anything but 1..5.
const char* GetEncodingName(int nEncoding);
