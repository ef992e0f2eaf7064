// io/OutputFile.h: outputs written whole or not at all. A regular file (or a name not yet
// taken) is written under a new temporary name in its own directory and renamed over its name
// only when complete, so the name holds either the old file or the whole new one. A device or
// a FIFO has no name to replace and is written in place.
#pragma once
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <sys/types.h>

#include "io/FileName.h"

// The temporary name that a new output of strFinal starts from, beside it:
// "dir/.NAME.skrib-PID-XXXXXX" (NAME cut to 200 bytes, XXXXXX random). Not reserved.
CFileName MakeTemporaryName(const CFileName& strFinal);

// Creates strTemp for writing, exclusively (never through a link), with the mode a plain
// create gives (0666 less the umask) or, when strFinal is a regular file, its permission bits.
// Returns the descriptor, or -1 with errno set. pFinal: what lstat gave for strFinal, if the
// caller has asked already (null: it does not exist).
int CreateTemporaryFile(const CFileName& strTemp, const CFileName& strFinal);
int CreateTemporaryFile(const CFileName& strTemp, const struct stat* pFinal);

// The temporary files of a set whose temporary name is strPrefix: PREFIX ".h" for its header,
// PREFIX "." k for its chunk k.
CFileName MakeSetHeaderTemp(const CFileName& strPrefix);
CFileName MakeSetChunkTemp(const CFileName& strPrefix, int nChunk);

// Creates a new temporary file beside strFinal under a fresh name, registered for removal
// before it exists. With bSet the name is a set's prefix (from strNameFrom, its base) and the
// file created is PREFIX ".h"; else it is the file's own name. Returns the descriptor, and
// the name and registry slot through strTemp and nSlot; -1 with errno set on failure.
int CreateRegisteredTemporary(const CFileName& strFinal, const CFileName& strNameFrom, bool bSet,
                              CFileName& strTemp, int& nSlot);
int CreateRegisteredTemporary(const struct stat* pFinal, const CFileName& strNameFrom, bool bSet,
                              CFileName& strTemp, int& nSlot);

// One output file.
class COutputFile
{
public:
    COutputFile() = default;
    ~COutputFile() { Discard(); }
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // Opens strFinal for writing: a new temporary file beside it, or the file itself when it
    // is a device, a FIFO or a socket. Returns the descriptor or -1 with errno set (EISDIR for
    // a directory). The caller writes and closes the descriptor. bExists tells whether the
    // name was there: only then can it lead to a file being read.
    int Create(const CFileName& strFinal, bool& bExists);
    int Create(const CFileName& strFinal)
    {
        bool bExists = false;
        return Create(strFinal, bExists);
    }
    // Renames the temporary file over the final name. False with errno set; the temporary
    // file is then removed and the final name left as it was.
    bool Commit();
    void Discard();   // removes the temporary file, if one is waiting
    bool IsPending() const { return !m_strTemp.empty(); }
    // The next Create gives the new file the owner and group of the file it replaces, where
    // the process may (root may; anyone may keep a group of their own).
    void KeepOwner(bool bKeep) { m_bKeepOwner = bKeep; }

private:
    bool m_bKeepOwner = false;
    CFileName m_strFinal;
    CFileName m_strTemp;   // empty when nothing waits for a rename
    int m_nSlot = -1;      // in the registry of temporary files
};

// The registry of the temporary files of the outputs under way, kept so that a signal
// handler can remove them. A slot stands for one file, or for a set whose files are
// PREFIX ".h" and PREFIX "." k for k below a count that grows as chunks are created.
int RegisterTemporaryFile(const CFileName& strPath);   // the slot, or -1 when none is free
int RegisterTemporarySet(const CFileName& strPrefix);
void SetTemporarySetCount(int nSlot, int nCount);
void ReleaseTemporarySlot(int nSlot);
// Once an output's temporary files are renamed or removed: releases its slot (nSlot becomes -1)
// and empties its temporary name.
void ForgetTemporary(int& nSlot, CFileName& strTemp);
// Removes an output's temporary files (removeFiles unlinks them) and forgets them, as after a
// failure: errno stays what the failure set.
template <class TRemove>
void DiscardTemporary(int& nSlot, CFileName& strTemp, TRemove removeFiles)
{
    const int nError = errno;
    removeFiles();
    ForgetTemporary(nSlot, strTemp);
    errno = nError;
}

// Removes every registered temporary file. Async-signal-safe: only unlink(2) and the stack.
void RemoveTemporaryFiles();

// Holds back SIGINT, SIGTERM and SIGHUP while it lives, for steps that must not stop halfway
// (the renames that put a set's files in place); a signal that came meanwhile acts after.
class CSignalsHeld
{
public:
    CSignalsHeld();
    ~CSignalsHeld();
    CSignalsHeld(const CSignalsHeld&) = delete;
    CSignalsHeld& operator=(const CSignalsHeld&) = delete;

private:
    sigset_t m_Old;
};
