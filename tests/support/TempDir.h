// tests/support/TempDir.h: a fresh directory per test, and whole-file reads and writes.
#pragma once
#include <string>
#include <vector>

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

void WriteFileBytes(const std::string& strPath, const std::string& strBytes);
std::string ReadFileBytes(const std::string& strPath);   // empty if the file is missing
bool FileExists(const std::string& strPath);
std::vector<std::string> ListDirectory(const std::string& strDir);   // names, sorted; no . or ..
