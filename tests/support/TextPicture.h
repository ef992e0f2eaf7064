// tests/support/TextPicture.h: a text as the eye sees it, line by line and column by column,
// for comparing what the converters wrote by different roads.
#pragma once
#include <string>
#include <vector>

using CPicture = std::vector<std::u16string>;   // per line: one code unit per column

void TrimBlanks(std::u16string& str);   // cuts the spaces at its end

// The character a code unit's BK byte reads back as: itself for a character of the BK set, ё as
// е, a space for anything else outside the set.
char16_t ThroughBKSet(char16_t ch);
std::u16string ThroughBKSet(const std::u16string& str);

// A text read back from a Windows file: its lines (split at each line feed, the carriage return
// of each CR LF dropped), blanks at line ends cut.
CPicture PictureOfText(const std::u16string& text);

// The code units a converter wrote (a line feed each line end): split at each line feed, every
// other unit as it reads back through the BK set, blanks at line ends cut.
CPicture PictureThroughBKSet(const std::u16string& written);

// The first line where two pictures differ, in UTF-8, for a failure message.
std::string DescribeDifference(const CPicture& want, const CPicture& got);
