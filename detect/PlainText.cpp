// detect/PlainText.cpp: the plain-text test over a file's bytes.
#include "detect/PlainText.h"

namespace {
bool IsPadding(uint8_t b) { return b == 0x00 || b == 0x0B || b == 0x1A; }
bool IsTextControl(uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0C || b == 0x0D; }
} // namespace

bool IsPlainText(const uint8_t* pBytes, size_t nSize)
{
    // Only the tail is trimmed: 41 00 1A shrinks to 41, but 41 00 42 keeps its zero and fails
    // below.
    while (nSize > 0 && IsPadding(pBytes[nSize - 1]))
        --nSize;
    if (nSize == 0)
        return false;
    // Bytes from 0x20 up, 0x7F included, pass; 0x1B fails.
    for (size_t i = 0; i < nSize; ++i)
        if (pBytes[i] < 0x20 && !IsTextControl(pBytes[i]))
            return false;
    return true;
}
