// driver/FileList.h: the files that a command-line argument names.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "io/BaseFile.h"

struct CFileList
{
    bool m_bMatched = false;             // false: print that nothing was found
    std::string m_strError;              // the argument cannot stand for files ("is a directory")
    CFileName m_strErrorName;            // the name m_strError is about, when not the argument
                                         // (the image of an IMAGE::PATH argument)
    std::vector<CFileName> m_Files;      // in byte order, directories left out
    // The argument named one regular file exactly, not through a link: its device and inode
    // as lstat found them, so the run need not ask for them again.
    bool m_bIdKnown = false;
    std::pair<dev_t, ino_t> m_Id{};
};

// How arguments are expanded: -r, and the folder that holds the outputs (-d), which a walk
// never enters, so that a second run over the same tree meets the same files.
struct CExpandRules
{
    bool m_bRecursive = false;
    bool m_bSkipDir = false;
    std::pair<dev_t, ino_t> m_SkipDir{};
};

// An argument that names an existing entry exactly is that entry, wildcard characters and
// all; any other argument is a mask. Matches keep the mask's directory part in front.
// A directory named exactly is an error without -r; with -r it stands for every regular file
// below it, and a mask for the names below its folder that match it at every level (hidden
// names and links to directories passed over, the files in byte order of their paths).
CFileList ExpandArgument(const std::string& strArg, const CExpandRules& rules = CExpandRules());
