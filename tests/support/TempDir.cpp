// tests/support/TempDir.cpp: temporary directories for the unit tests.
#include "support/TempDir.h"

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

// Ties a uniquely named directory to the life of an object, and throws when it cannot be created.
CTempDir::CTempDir()
{
    const char* szBase = std::getenv("TMPDIR");
    std::string strTemplate = std::string(szBase && *szBase ? szBase : "/tmp") + "/skrib.XXXXXX";
    // mkdtemp fills in the six X characters in place, so strTemplate holds the real path
    // afterwards.
    if (!mkdtemp(strTemplate.data()))
        throw std::runtime_error("mkdtemp failed");
    m_strPath = strTemplate;
}

CTempDir::~CTempDir()
{
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing filesystem_error out of
    // the destructor.
    std::filesystem::remove_all(m_strPath, ec);
}

std::vector<std::string> ListDirectory(const std::string& strDir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strDir))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so sorting keeps comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}
