// tests/support/Utf8Oracle.h: UTF-8 as the tool's UTF-8 writer makes it, encoded here on its
// own, to build UTF-8 inputs and to predict UTF-8 outputs.
#pragma once
#include <cstdint>
#include <string>

// One code point (up to U+10FFFF) as its 1- to 4-byte sequence.
void AppendUtf8(std::string& str, uint32_t nCode);

// UTF-16 code units as UTF-8: a high surrogate followed by a low one is one 4-byte sequence;
// a surrogate without its partner is U+FFFD (EF BF BD).
std::string Utf16ToUtf8(const std::u16string& str);
