// io/OutputFolder.h: the folder an output goes into, opened once for the run. Every file of the
// output is created, renamed and removed relative to its descriptor, so a folder swapped for a
// link while the output is written changes nothing: the files go where the name led when it was
// opened.
#pragma once
#include <memory>

#include <sys/types.h>

#include "io/FileName.h"

// The folder part of a path ("." when it has none, "/" for a file at the root) and its last
// component. A path that ends in '/' has no last component: strLast is then empty.
void SplitPath(const CFileName& strPath, CFileName& strFolder, CFileName& strLast);

// Opens strFolder as a directory, read-only. The folders on the way are followed as any path
// is; a last component that is a symbolic link is followed only when the link belongs to the
// user running the tool or to the owner of the folder that holds it (the rule the kernel's
// protected_symlinks applies in sticky folders), else EACCES: a link that someone else planted
// in a folder they may write leads nowhere. -1 with errno set on failure.
int OpenOutputFolder(const CFileName& strFolder);

// The effective user ID of the process, asked once: the tool never changes it.
uid_t RunningUser();

// A folder's descriptor, closed when the last output that holds it lets it go.
class CFolderDescriptor
{
public:
    explicit CFolderDescriptor(int fd) : m_fd(fd) {}
    ~CFolderDescriptor();
    CFolderDescriptor(const CFolderDescriptor&) = delete;
    CFolderDescriptor& operator=(const CFolderDescriptor&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// The descriptor of one output's folder. The folders opened are kept for the rest of the run
// by their names as the paths spell them (the last few of them), so a batch into one folder
// opens it once: every later output there goes into the directory opened then, whatever the
// name has come to lead to since, exactly as the later files of one output do. A name whose
// folder could not be opened is asked again at its next output.
class COutputFolder
{
public:
    COutputFolder() = default;
    COutputFolder(const COutputFolder&) = delete;
    COutputFolder& operator=(const COutputFolder&) = delete;

    // Opens the folder of strPath (or takes the run's descriptor of it) and gives its last
    // component; false with errno set.
    bool OpenFor(const CFileName& strPath, CFileName& strLast);
    void Close() { m_pFolder.reset(); }
    int Fd() const { return m_pFolder ? m_pFolder->Fd() : -1; }

private:
    std::shared_ptr<const CFolderDescriptor> m_pFolder;
};
