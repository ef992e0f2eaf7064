// driver/InputFormat.h: under input mode a, whether a file is a text of a BK editor, told by its
// bytes before any reader is made.
#pragma once
#include <cstddef>
#include <cstdint>

#include "detect/BKFormatClassifier.h"
#include "io/FileName.h"

// The BK-format verdict on the regular file strName, or on the file of the descriptor nFd when
// it is 0 or more (read from its first byte with pread: its position is left alone). A file that
// cannot be read, or that is no regular file (a pipe would lose what was read), is no editor
// file: its reader then fails or reads it with the usual lines.
EBKFormat ClassifyInput(const CFileName& strName, int nFd);
// The verdict on a file of these bytes (one inside a disk image), as ClassifyInput gives it.
EBKFormat ClassifyBytes(const uint8_t* pBytes, size_t nSize);

// The input mode whose reader takes a file of that format ('V' or 'E'); 0 for no editor file.
uint16_t ReaderModeOf(EBKFormat nFormat);
