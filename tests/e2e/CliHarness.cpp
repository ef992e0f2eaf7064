// tests/e2e/CliHarness.cpp: one run of the binary per case, in its own directory.
#include "e2e/CliHarness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& strBytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
}

std::string ShellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

CFileMap ListFiles(const fs::path& root)
{
    CFileMap files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file() && !it->is_symlink())
            files[fs::relative(it->path(), root).string()] = ReadAll(it->path());
    return files;
}

struct CScratch
{
    CScratch()
    {
        std::string strTemplate = (fs::temp_directory_path() / "skrib-e2e.XXXXXX").string();
        if (!mkdtemp(strTemplate.data()))
            throw std::runtime_error("mkdtemp failed");
        m_Path = strTemplate;
    }
    ~CScratch()
    {
        std::error_code ec;
        std::system(("chmod -R u+rwx " + ShellQuote(m_Path.string()) + " 2>/dev/null").c_str());
        fs::remove_all(m_Path, ec);
    }
    fs::path m_Path;
};
} // namespace

CRunResult RunSkrib(const std::string& strArgs, const CFileMap& inputs, const std::string& strPrepare,
                    bool bUnprivileged)
{
    CScratch dir;
    const fs::path work = dir.m_Path / "work";
    fs::create_directories(work);
    for (const auto& [strName, strBytes] : inputs)
        WriteAll(work / strName, strBytes);
    std::string strRunner;
    fs::path binary = SKRIB_BINARY;
    if (bUnprivileged && geteuid() == 0)
    {
        // nobody may not reach the build tree: it runs a copy kept in the scratch directory.
        const fs::perms readable = fs::perms::owner_all | fs::perms::group_read
            | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(dir.m_Path, readable);
        fs::permissions(work, fs::perms::all);   // the run's own directory stays writable
        fs::copy_file(binary, dir.m_Path / "skrib");
        binary = dir.m_Path / "skrib";
        fs::permissions(binary, readable);
        strRunner = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const std::string strCd = "cd " + ShellQuote(work.string());
    const std::string strCommand = "( " + strCd + (strPrepare.empty() ? "" : " && " + strPrepare)
        + " && LC_ALL=C " + strRunner + ShellQuote(binary.string()) + " " + strArgs + " ) </dev/null >"
        + ShellQuote((dir.m_Path / "stdout").string()) + " 2>"
        + ShellQuote((dir.m_Path / "stderr").string());
    const int nRaw = std::system(strCommand.c_str());
    CRunResult result;
    result.nStatus = WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1;
    result.strStdout = ReadAll(dir.m_Path / "stdout");
    result.strStderr = ReadAll(dir.m_Path / "stderr");
    std::system(("chmod -R u+rwx " + ShellQuote(work.string()) + " 2>/dev/null").c_str());
    result.files = ListFiles(work);
    return result;
}

void ExpectCase(const CCliCase& c)
{
    const CRunResult result = RunSkrib(c.strArgs, c.inputs);
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strStdout, c.strStdout);
    CFileMap expected = c.inputs;
    for (const auto& [strName, strBytes] : c.outputs)
        expected[strName] = strBytes;
    EXPECT_EQ(result.files, expected);
}

std::string ReadGolden(const std::string& strRelative)
{
    return ReadAll(fs::path(SKRIB_E2E_DATA) / strRelative);
}
