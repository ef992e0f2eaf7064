// io/SystemCalls.h: reads and writes on a descriptor, retried where a signal interrupted them,
// what a name stands for, and the text of a system error.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/types.h>

#include "io/FileName.h"

// Up to nSize bytes; 0 at the end of the file, -1 on an error.
ssize_t ReadSome(int fd, uint8_t* pBuffer, ptrdiff_t nSize);
// The same at the file offset nAt, leaving the descriptor's own offset where it was.
ssize_t ReadSomeAt(int fd, uint8_t* pBuffer, ptrdiff_t nSize, int64_t nAt);

// All nSize bytes, or false with errno set. A device that takes nothing (0 bytes written)
// fails too, as a full one.
bool WriteAll(int fd, const uint8_t* pBytes, ptrdiff_t nSize);

// The name itself exists: a dangling link too.
bool NameExists(const CFileName& strName);
// The name itself is a directory; a link to one is not (a rename over the name replaces the link).
bool NameIsDirectory(const CFileName& strName);
// The name leads to a directory, through links too.
bool LeadsToDirectory(const CFileName& strName);

// A descriptor on a new unnamed file in memory that holds the bytes, read from its start (the
// bytes of a file inside a disk image, given to a reader as a file); -1 with the reason.
int OpenBytesAsFile(const uint8_t* pBytes, size_t nSize, std::string& strReason);

// The English text of an errno value, whatever the locale ("error N" for one without a text).
std::string ErrnoText(int nError);
