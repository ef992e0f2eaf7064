// fuzz/BKOutputCheck.h: what the files that ConvertToEdasp, ConvertToVortex and
// ConvertToBasicAsc write must look like, whatever they were given.
#pragma once
#include <string>

// Edasp: only the bytes 1..7, 9, 10 and 32 and up. Blanks stand right before a character: a
// group of tab bytes 9, or bytes 7 and a last one of 1..7 for at least two blanks (one blank is
// the byte 32), and the group is followed by a character byte, never by a line end or the end.
// With pWritten, the code units ConvertToWin wrote for the same source (a line feed each line
// end): the file must be exactly their Edasp form, blanks placed on the writer's tab stops (8).
// bControls: the source held control codes of a BK editor file, which stay bytes 11, 12 and
// 14..31 here; they count as characters after a blank group.
void CheckEdaspBytes(const std::string& strFile, const std::u16string* pWritten, bool bControls);

// Vortex: only the bytes 0..8, 10 and 32 and up; a group of run bytes 1..8 is followed by a
// character byte. With pWritten: every character is its BK byte, every blank run reads back
// as its length, every line end is 0 or 10, and 10 where the line is empty or no character
// follows in the rest of the text (a soft end needs a next line to go on with).
void CheckVortexBytes(const std::string& strFile, const std::u16string* pWritten, bool bControls);

// A BASIC ASC set under strBase ("dir/NAME  .ASC"): the header file "<base>.bin" and chunk
// files "<base> #000.bin", ... each 260 bytes with their two words, the text ending with the
// byte 26 in the last chunk and spaces after it. With pWritten, the code units the converter
// was expected to write (a line feed each line end): the text must be their BK bytes.
void CheckAscSet(const std::string& strBase, const std::u16string* pWritten);
void RemoveAscSet(const std::string& strBase);   // the header and every chunk file
