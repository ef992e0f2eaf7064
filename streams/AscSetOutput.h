// streams/AscSetOutput.h: the files of a BASIC ASC set being written. They stay under
// temporary names until the set is complete; then they all take their names, and the chunks
// of an earlier, longer set of the same name that the new set does not replace are removed.
// Every file is created, renamed and removed relative to one descriptor of the set's folder.
//
// The renames: runs that write sets into one folder take turns (an flock(2) on the folder's
// descriptor, held from the first step below to the last); signals are held meanwhile. First
// the old chunk 0 goes, then chunks 1, 2, ... take their names, the stale chunks of a longer
// old set go, and chunk 0 and the header come last. A run killed (SIGKILL) in between leaves a
// set without its chunk 0, which a reader refuses before it reads a byte of text.
#pragma once
#include <string>

#include "io/FileName.h"
#include "io/OutputFolder.h"
#include "io/TemporaryFiles.h"

class CAscSetOutput
{
public:
    CAscSetOutput() = default;
    ~CAscSetOutput() { Discard(); }
    CAscSetOutput(const CAscSetOutput&) = delete;
    CAscSetOutput& operator=(const CAscSetOutput&) = delete;

    // Starts the set whose files are named from strBase: opens its folder and creates the
    // header's temporary file. Returns its descriptor, or -1 with errno set.
    int CreateHeader(const CFileName& strBase);
    // Creates the temporary file of the next chunk (0, 1, ...). Descriptor or -1 with errno.
    int CreateChunk();
    // Puts the header and every chunk created in place. False with the reason when a name is
    // taken by a directory or a rename fails; the temporary files are then removed.
    bool Commit(std::string& strReason);
    void Discard();   // removes every temporary file of the set
    bool IsPending() const { return m_nSlot >= 0; }

private:
    CFileName Temp(long nChunk) const { return MakeSetTemporaryName(m_strBase, m_Key, nChunk); }
    // Why the files cannot take their names (empty: they can), after giving each its mode.
    std::string PrepareNames();
    // The renames and removals, under the folder's lock; the reason of a failure, or empty.
    std::string PutInPlace();
    void Forget();

    COutputFolder m_Folder;
    CFileName m_strBase;   // the last component of the base, in m_Folder
    CSetKey m_Key;         // of the temporary names
    long m_nChunks = 0;    // chunk files created
    int m_nSlot = -1;      // in the registry of temporary files; -1 when nothing waits
};
