// detect/PlainText.h: whether bytes are plain text: characters, spaces and line ends, with
// nothing but padding after the text.
#pragma once
#include <cstddef>
#include <cstdint>

// True when the bytes, less the padding at their end (00, 0B and 1A, which fill a file to the
// end of its last disk block), are not empty and hold no control byte but tab, line feed,
// form feed and carriage return. A text of any 8-bit set passes, a program or a picture does
// not. UTF-16 text does not either: its zero bytes are control bytes here.
bool IsPlainText(const uint8_t* pBytes, size_t nSize);
