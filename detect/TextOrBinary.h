// detect/TextOrBinary.h: whether the first bytes of a file are text that the tool may convert,
// or a binary file that a walk over a tree (-r) or --in-place passes over.
#pragma once
#include <cstddef>
#include <cstdint>

// The bytes looked at: the start of a file.
constexpr size_t TEXT_SAMPLE_SIZE = 64 * 1024;

// True when a file whose first bytes are p[0..n) is text: it has no NUL and is not mostly
// control bytes, or it is UTF-16LE (its mark, or its high bytes), or a BK editor file, or
// its NULs are the padding at its end (bWhole: the n bytes are the whole file). Padding is
// a tail of 00 or 0B bytes (files copied off BK disks are padded to a 512-byte block).
// bBKEditor: the file is read as an Edasp or Vortex file, whose line ends may be 00.
bool IsTextSample(const uint8_t* p, size_t n, bool bWhole, bool bBKEditor);

// The place where a BK editor file is recognised among binaries: a Vortex or Edasp text as
// the BK-format classifier tells it; with bReadAsBK (the user named the file's format) also
// any text whose NULs end lines (never two in a row) and whose bytes are at least half
// characters (20 and up).
bool LooksLikeBKEditorFile(const uint8_t* p, size_t n, bool bReadAsBK);
