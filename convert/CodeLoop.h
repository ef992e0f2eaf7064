// convert/CodeLoop.h: the one loop over a reader's codes, which every converter and the Vortex
// look-ahead run. The code read at the end of the input is not text: every ReadChar is followed
// at once by IsEOF, and the code counts only while IsEOF stays false.
#pragma once
#include <cstdint>

// Calls onCode(ch) for each code of the reader until the input ends or onCode returns false.
// True when the input ended. On the concrete stream classes (convert/TypedStreams.h) the calls
// are direct, and the compiler may take them and onCode into the loop.
template <class TReader, class TOnCode>
inline bool ForEachCode(TReader& reader, TOnCode&& onCode)
{
    if (reader.IsEOF())
        return true;
    for (;;)   // IsEOF is false here: only a read sets it, and onCode leaves the reader as it was
    {
        const uint16_t ch = reader.ReadChar();
        if (reader.IsEOF())
            return true;
        if (!onCode(ch))
            return false;
    }
}
