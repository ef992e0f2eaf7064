// tests/support/ReadToEnd.cpp: reading a stream to its end.
#include "support/ReadToEnd.h"

// Drains a stream into a string of codes, with OpenAndReadCodes putting Open and Close around the
// loop.
std::u16string ReadCodesToEnd(CBaseFile& reader, size_t nMax)
{
    std::u16string codes;
    // With nMax 2 the loop still runs at size 2 and stops at 3.
    while (!reader.IsEOF() && codes.size() <= nMax)
    {
        const uint16_t ch = reader.ReadChar();
        if (reader.IsEOF())
            break;
        codes += static_cast<char16_t>(ch);
    }
    return codes;
}

bool OpenAndReadCodes(CBaseFile& reader, std::u16string& codes)
{
    codes.clear();
    if (!reader.Open(false))
        return false;
    codes = ReadCodesToEnd(reader);
    reader.Close();
    return true;
}
