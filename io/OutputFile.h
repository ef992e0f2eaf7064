// io/OutputFile.h: outputs written whole or not at all. A regular file (or a name not yet
// taken) is written under a new temporary name in its own folder and renamed over its name
// only when complete, so the name holds either the old file or the whole new one. A device or
// a FIFO has no name to replace and is written in place. Every step goes through one
// descriptor of the folder (OutputFolder.h).
#pragma once
#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

#include "io/FileName.h"
#include "io/OutputFolder.h"
#include "io/TemporaryFiles.h"

// The mode a temporary file is created with: nobody else can open it while it is written.
constexpr mode_t TEMP_MODE = 0600;

// The mode a new output takes just before its rename. The permission bits of the file it
// replaces (pOld: what fstatat gave for the name; null when there was none) are kept when that
// file belongs to nNewOwner, the owner the new file has; otherwise, and always for a file that
// was not a regular one, those of a plain create: 0666 less the umask. The set-user-ID, the
// set-group-ID and the sticky bit are never kept.
mode_t FinalModeOf(const struct stat* pOld, uid_t nNewOwner);

// The mode a temporary file has from its creation on: TEMP_MODE less the umask.
mode_t CreatedMode();

// Creates strTemp in fdFolder, exclusively and never through a link, with TEMP_MODE.
// The descriptor, or -1 with errno set.
int CreateTemporaryFile(int fdFolder, const CFileName& strTemp);

// Gives the file strName of fdFolder the mode nMode, where it is still a file (a link planted
// in its place is not followed). False with errno set.
bool SetModeOf(int fdFolder, const CFileName& strName, mode_t nMode);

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
    // a directory). The caller writes to the descriptor and closes it, through CloseWritten.
    // bExists tells whether the name was there: only then can it lead to a file being read.
    int Create(const CFileName& strFinal, bool& bExists);
    int Create(const CFileName& strFinal)
    {
        bool bExists = false;
        return Create(strFinal, bExists);
    }
    // Closes fd, the descriptor Create gave, after its last write: a temporary file first gets
    // its owner and final mode through it, the last step before Commit's rename. False with
    // errno set when the close fails (a file system may report a failed write only then).
    bool CloseWritten(int fd);
    // Renames the temporary file over the final name; a file whose descriptor was closed
    // without CloseWritten gets its mode here, by its name in the folder (never its owner).
    // False with errno set; the temporary file is then removed and the final name left as it was.
    bool Commit();
    // The file that the output replaces, as fstatat found it without following a link: null
    // when the name was not there or nothing waits for a rename.
    const struct stat* Replaced() const { return IsPending() && m_bReplacing ? &m_Old : nullptr; }
    // The descriptor of the output's folder, -1 when none is open.
    int FolderFd() const { return m_Folder.Fd(); }
    // The output's last component in that folder.
    const CFileName& FinalName() const { return m_strFinal; }
    void Discard();   // removes the temporary file, if one is waiting
    bool IsPending() const { return !m_strTemp.empty(); }
    // The next Create gives the new file the owner and group of the file it replaces, where
    // the process may (root may; anyone may keep a group of their own).
    void KeepOwner(bool bKeep) { m_bKeepOwner = bKeep; }

private:
    void Forget();
    void SetOwnerAndMode(int fd);

    bool m_bKeepOwner = false;
    COutputFolder m_Folder;
    CFileName m_strFinal;   // the last components, in m_Folder
    CFileName m_strTemp;    // empty when nothing waits for a rename
    struct stat m_Old{};    // the file the output replaces, if m_bReplacing
    bool m_bReplacing = false;
    bool m_bModeSet = false;   // CloseWritten gave the temporary file its owner and mode
    int m_nSlot = -1;       // in the registry of temporary files
};
