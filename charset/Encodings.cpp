// charset/Encodings.cpp: the display names of the encodings.
#include "charset/Encodings.h"

// Maps an encoding code to string literals through two separate switches, so a new code needs a
// case in both or it falls to the default, as ENC_AUTO does.
const char* GetEncodingName(int nEncoding)
{
    switch (nEncoding)
    {
    // Only the hyphen tells this name from that of ENC_KOI8_R, a different encoding.
    case ENC_BK_SET:  return "KOI8R";
    case ENC_OEM866:  return "OEM CP-866";
    case ENC_WIN1251: return "Windows 1251";
    case ENC_UTF8:    return "Unicode UTF-8";
    case ENC_UTF16LE: return "Unicode UTF-16LE";
    case ENC_KOI8_R:  return "KOI8-R";
    default:          return "Неизвестно";
    }
}

const char* GetIconvName(int nEncoding)
{
    switch (nEncoding)
    {
    case ENC_BK_SET:  return "BK-KOI8";
    case ENC_OEM866:  return "CP866";
    case ENC_WIN1251: return "CP1251";
    case ENC_UTF8:    return "UTF-8";
    case ENC_UTF16LE: return "UTF-16LE";
    case ENC_KOI8_R:  return "KOI8-R";
    default:          return "unknown";
    }
}
