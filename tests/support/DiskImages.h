// tests/support/DiskImages.h: builders of small synthetic BK disk images (MK-DOS, CSIDOS 3,
// ANDOS, hard-disk images), for the readers' tests, the writer's tests, the end-to-end tests
// and the fuzz seeds; and the byte helpers they share. Images are std::string of raw bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Little-endian word or bytes at nOffset; whatever lies past the end of strImage is dropped, so
// a builder can lay out a disk larger than the image it cuts.
void PutWord(std::string& strImage, size_t nOffset, uint16_t nWord);
void PutBytes(std::string& strImage, size_t nOffset, const std::string& strBytes);

// strText cut or padded with chPad to nLength bytes: a name field.
std::string Field(const std::string& strText, size_t nLength, char chPad = ' ');

// nLength bytes of text in which every line tells its tag and its offset ("A.VXT 000512\n"),
// so a byte read from the wrong place shows.
std::string SampleText(const std::string& strTag, size_t nLength);

#include "support/AndosImage.h"
#include "support/CsidosImage.h"
#include "support/HdiImage.h"
#include "support/MkDosImage.h"
