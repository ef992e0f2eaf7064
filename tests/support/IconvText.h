// tests/support/IconvText.h: test texts made by the C library's converter from UTF-8 literals.
#pragma once
#include <string>

// strUtf8 converted by iconv into szTo ("CP1251", "IBM866", "KOI8-R", "UTF-16LE"); a
// character that szTo lacks fails the calling test.
std::string IconvFromUtf8(const std::string& strUtf8, const char* szTo);
