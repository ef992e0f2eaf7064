// io/OutputFolder.h: the folder an output goes into, opened once. Every file of the output is
// created, renamed and removed relative to its descriptor, so a folder swapped for a link while
// the output is written changes nothing: the files go where the name led when it was opened.
#pragma once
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

// The descriptor of one output's folder, closed with it.
class COutputFolder
{
public:
    COutputFolder() = default;
    ~COutputFolder() { Close(); }
    COutputFolder(const COutputFolder&) = delete;
    COutputFolder& operator=(const COutputFolder&) = delete;

    // Opens the folder of strPath and gives its last component; false with errno set.
    bool OpenFor(const CFileName& strPath, CFileName& strLast);
    void Close();
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};
