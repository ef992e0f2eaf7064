// fuzz/TextPicture.h: a text as the eye sees it after a trip through the BK character set,
// for comparing what the converters wrote by different roads.
#pragma once
#include <string>
#include <vector>

using CPicture = std::vector<std::u16string>;   // per line: one code unit per column

// The lines of the code units written (split at each line feed), every unit replaced by the
// character its BK byte reads back as (outside the BK set: a space), blanks at line ends cut.
CPicture PictureOf(const std::u16string& written);

// The first line where two pictures differ, in UTF-8, for a failure message.
std::string DescribeDifference(const CPicture& want, const CPicture& got);
