// io/TemporaryFiles.h: the names of the temporary files that outputs are written under, and
// the registry of those under way, kept so that a signal handler can remove them.
//
// A temporary file lies in its output's folder, named relative to that folder's descriptor:
// ".NAME.sk-XXXXXXXX" (NAME cut so that the whole fits NAME_MAX). The eight letters or digits
// are drawn from the kernel's random source for every name, so nobody can plant a file or a
// link under a name before it is used. A set's files are ".BASE.bin.sk-XXXXXXXX" for its
// header and ".BASE #K.sk-XXXXXXXX" for its chunk K, each random part a keyed hash of K under
// a key of the set's own that never leaves the process: every name unforeseeable, yet the
// signal handler can compose each one again without storing it.
#pragma once
#include <csignal>
#include <cstdint>

#include "io/FileName.h"

constexpr int TEMP_RANDOM = 8;   // letters or digits in each temporary name

// A new temporary name for the final name strLast (a last component).
CFileName MakeTemporaryName(const CFileName& strLast);

// The key of a set's temporary names.
struct CSetKey
{
    uint64_t m_n0 = 0;
    uint64_t m_n1 = 0;
};
CSetKey MakeSetKey();
// The temporary names of the set strBase (a last component): its header (nChunk < 0) or a chunk.
CFileName MakeSetTemporaryName(const CFileName& strBase, const CSetKey& key, long nChunk);

// The registry. A slot stands for one file, or for a set whose chunk files grow in number as
// they are created; both named relative to a folder's descriptor, which stays open while the
// slot is held.
int RegisterTemporaryFile(int fdFolder, const CFileName& strName);   // the slot, or -1 when none is free
int RegisterTemporarySet(int fdFolder, const CFileName& strBase, const CSetKey& key);
void SetTemporarySetCount(int nSlot, long nCount);
void ReleaseTemporarySlot(int nSlot);   // -1 too

// Removes every registered temporary file. Async-signal-safe: only unlinkat(2) and the stack.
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
