// tests/support/TempDir.h: a fresh directory per test, and what a test needs to look into one.
#pragma once
#include <string>
#include <vector>

#include "support/FileBytes.h"   // the whole-file reads and writes that go with it

class CTempDir
{
public:
    CTempDir();                                   // creates a new directory under TMPDIR
    ~CTempDir();                                  // removes it with all it holds
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    std::string operator/(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};

std::vector<std::string> ListDirectory(const std::string& strDir);   // names, sorted; no . or ..
