// driver/RunRecord.h: the record of the files a run reads and has written, so that no output
// replaces an input of the run or an output written earlier in it. A file is the same however
// it is named: by device and inode where it exists, by its normalised path where it does not.
// The inodes are asked for only when an output name exists: a batch of new outputs costs one
// system call a file here. Every check is a look-up in an index (by identity, by path, by the
// set a path may belong to): a batch of N files costs N look-ups, not N times N comparisons.
#pragma once
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "io/FileName.h"

class CRunRecord
{
public:
    // An input of the run; bAscSet: a BASIC ASC header file, whose chunks are inputs too.
    // pId: the device and inode of the file strName names, when the caller knows them.
    void AddInput(const CFileName& strName, bool bAscSet, const std::pair<dev_t, ino_t>* pId = nullptr);
    // Why strOutput may not be written: "is an input of this run", "was already written in
    // this run", or empty. bAscSet: strOutput names a BASIC ASC set, which is every file of
    // the set, those that exist and those that may be written. bInPlace: strOutput replaces
    // its own input, and only an output written earlier refuses it.
    std::string CheckOutput(const CFileName& strOutput, bool bAscSet, bool bInPlace = false);
    // strOutput (the whole set for bAscSet) has been written.
    void AddWritten(const CFileName& strOutput, bool bAscSet);

private:
    using CFileId = std::pair<dev_t, ino_t>;
    struct CFiles
    {
        std::vector<CFileName> m_Unknown;     // named, their inodes not asked for yet
        std::set<CFileId> m_Ids;
        std::set<CFileName> m_Paths;          // normalised
        std::set<CFileName> m_PathSets;       // the bases of the sets a path of m_Paths belongs to
        std::set<CFileName> m_AscBases;       // normalised bases of written sets
    };
    void AddFile(CFiles& files, const CFileName& strName, const CFileId* pId = nullptr);
    void IdentifyAll(CFiles& files);
    bool Holds(CFiles& files, const CFileName& strName);
    // The same, for a name whose inode is already known (null: the name does not exist).
    bool Holds(CFiles& files, const CFileName& strName, const CFileId* pId);
    bool HoldsAscSet(CFiles& files, const CFileName& strBase);
    CFileName Normalise(const CFileName& strName);

    CFiles m_Inputs;
    CFiles m_Written;
    std::map<CFileName, CFileName> m_RealDirs;   // directory as named -> its real path
};
