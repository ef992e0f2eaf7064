// driver/FileList.h: the files that a command-line argument names.
#pragma once
#include <string>
#include <vector>

#include "io/BaseFile.h"

struct CFileList
{
    bool m_bMatched = false;             // false: print that nothing was found
    std::vector<CFileName> m_Files;      // in byte order, directories left out
    CFileName m_strErrorName;            // with m_strError: what could not be read, and why
    std::string m_strError;              // (an image argument whose image is unreadable)
};

// An argument that names an existing entry exactly is that entry, wildcard characters and
// all; any other argument is a mask. Matches keep the mask's directory part in front.
CFileList ExpandArgument(const std::string& strArg);
