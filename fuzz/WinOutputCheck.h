// fuzz/WinOutputCheck.h: what every Windows text that ConvertToWin writes must look like.
#pragma once
#include <string>

// The code units that ConvertToWin passed to a UTF-16LE writer, recovered from the file. The
// file must begin FF FE, have an even length and hold no code unit below 32 but CR LF pairs,
// each of them one line feed written. Fails otherwise.
std::u16string WrittenUnitsOfUtf16(const std::string& strFile);

// The file that a writer in nEncoding (ENC_AUTO writes UTF-16LE) must have made of the code
// units written: byte-order mark, line ends and every character byte. Fails on any difference.
// A code page that the system cannot convert leaves no file (bExists false).
void CheckWinOutput(const std::string& strFile, bool bExists, const std::u16string& written,
                    int nEncoding);
