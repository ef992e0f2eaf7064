// streams/AscSetOutput.h: the files of a BASIC ASC set being written. They stay under
// temporary names until the set is complete; then they all take their names, and the chunks
// of an earlier, longer set of the same name that the new set does not replace are removed.
#pragma once
#include <string>

#include "io/FileName.h"
#include "io/OutputFile.h"

class CAscSetOutput
{
public:
    CAscSetOutput() = default;
    ~CAscSetOutput() { Discard(); }
    CAscSetOutput(const CAscSetOutput&) = delete;
    CAscSetOutput& operator=(const CAscSetOutput&) = delete;

    // Starts the set whose files are named from strBase: creates the header's temporary file.
    // Returns its descriptor, or -1 with errno set.
    int CreateHeader(const CFileName& strBase);
    // Creates the temporary file of the next chunk (0, 1, ...). Descriptor or -1 with errno.
    int CreateChunk();
    // Puts the header and every chunk created in place. False with the reason when a name is
    // taken by a directory or a rename fails; the temporary files are then removed.
    bool Commit(std::string& strReason);
    void Discard();   // removes every temporary file of the set
    bool IsPending() const { return !m_strPrefix.empty(); }

private:
    CFileName HeaderTemp() const { return MakeSetHeaderTemp(m_strPrefix); }
    CFileName ChunkTemp(int nChunk) const { return MakeSetChunkTemp(m_strPrefix, nChunk); }

    CFileName m_strBase;
    CFileName m_strPrefix;   // of the temporary names; empty when nothing waits
    int m_nChunks = 0;       // chunk files created
    int m_nSlot = -1;        // in the registry of temporary files
};
