// tests/e2e/CliHarness.cpp: one run of the binary per case, in its own directory.
#include "e2e/CliHarness.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Runs the binary through a shell in a scratch directory and gathers its exit status, its output
// and the files it leaves. Inputs are written first, then the command runs, then the results are
// read into memory before the scratch directory is deleted. ExpectCase puts a table row through
// RunSkrib and compares the outcome. RunSkribOnSmallDisk does the same kind of run where space or
// file size is limited, and StartSkribQuietly starts a process without a shell or a wait.
extern char** environ;

namespace fs = std::filesystem;

namespace {
// An input of a run, in whatever directories its name holds.
void WriteInput(const fs::path& path, const std::string& strBytes)
{
    fs::create_directories(path.parent_path());
    WriteFileBytes(path, strBytes);
}

// Inside single quotes the shell leaves everything alone but the quote itself, so each one closes
// the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

void ListFiles(const fs::path& root, CRunResult& result)
{
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        // is_regular_file follows links, so without the second test a link to a file would be
        // listed as one more file with its target's bytes.
        if (!it->is_regular_file() || it->is_symlink())
            continue;
        const std::string strName = fs::relative(it->path(), root).string();
        result.files[strName] = ReadFileBytes(it->path());
        result.modes[strName] = static_cast<unsigned>(it->status().permissions());
    }
}

} // namespace

CScratchDir::CScratchDir()
{
    // mkdtemp writes the chosen name over the six X's, so it needs this writable copy.
    std::string strTemplate = (fs::temp_directory_path() / "skrib-e2e.XXXXXX").string();
    if (!mkdtemp(strTemplate.data()))
        throw std::runtime_error("mkdtemp failed");
    m_strPath = strTemplate;
}

CScratchDir::~CScratchDir()
{
    std::error_code ec;
    // A run may leave directories without write or search permission, and remove_all could not
    // empty those.
    std::system(("chmod -R u+rwx " + ShellQuote(m_strPath) + " 2>/dev/null").c_str());
    // The error_code form does not throw on a failed removal; an exception leaving a destructor
    // would end the whole test program.
    fs::remove_all(m_strPath, ec);
}

CRunResult RunSkrib(const std::string& strArgs, const CFileMap& inputs, const std::string& strPrepare,
                    bool bUnprivileged)
{
    CScratchDir scratch;
    const fs::path root = scratch.m_strPath;
    // The captured output and the copied binary stay in root, outside work, so ListFiles does not
    // count them among the run's files.
    const fs::path work = root / "work";
    fs::create_directories(work);
    for (const auto& [strName, strBytes] : inputs)
        WriteInput(work / strName, strBytes);
    std::string strRunner;
    fs::path binary = SKRIB_BINARY;
    // Only root needs this and can do it: any other user is already bound by file modes.
    if (bUnprivileged && geteuid() == 0)
    {
        // nobody may not reach the build tree: it runs a copy kept in the scratch directory.
        const fs::perms readable = fs::perms::owner_all | fs::perms::group_read
            | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
        fs::permissions(root, readable);
        fs::permissions(work, fs::perms::all);   // the run's own directory stays writable
        fs::copy_file(binary, root / "skrib");
        binary = root / "skrib";
        fs::permissions(binary, readable);
        strRunner = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    const std::string strCd = "cd " + ShellQuote(work.string());
    // strArgs goes in unquoted so that the shell splits it and obeys redirections such as "- <
    // t.vxt > out.txt". The outer redirections cover the whole group, so messages of strPrepare
    // are captured too, and if it fails skrib is not started and its status is the one returned.
    const std::string strCommand = "( " + strCd + (strPrepare.empty() ? "" : " && " + strPrepare)
        + " && LC_ALL=C " + strRunner + ShellQuote(binary.string()) + " " + strArgs + " ) </dev/null >"
        + ShellQuote((root / "stdout").string()) + " 2>"
        + ShellQuote((root / "stderr").string());
    const int nRaw = std::system(strCommand.c_str());
    CRunResult result;
    // system() returns a wait status, not an exit code; -1 stands for a shell that did not exit
    // normally.
    result.nStatus = WIFEXITED(nRaw) ? WEXITSTATUS(nRaw) : -1;
    result.strStdout = ReadFileBytes(root / "stdout");
    result.strStderr = ReadFileBytes(root / "stderr");
    // Directories only: the files keep the modes the run gave them.
    std::system(("find " + ShellQuote(work.string()) + " -type d -exec chmod u+rwx {} + 2>/dev/null").c_str());
    ListFiles(work, result);
    return result;
}

CRunResult RunSkribOnSmallDisk(const std::string& strArgs, const CFileMap& inputs, bool& bTmpfs)
{
    CScratchDir scratch;
    const fs::path root = scratch.m_strPath;
    // in keeps the inputs, work is where skrib runs, and after receives the results, because a
    // tmpfs mounted on work vanishes with its namespace when the script ends.
    for (const char* szSub : {"in", "work", "after"})
        fs::create_directories(root / szSub);
    for (const auto& [strName, strBytes] : inputs)
        WriteInput(root / "in" / strName, strBytes);
    // SKRIB_E2E_NO_TMPFS=1 tries the fallback on a machine that has both.
    bTmpfs = !std::getenv("SKRIB_E2E_NO_TMPFS")
             && std::system("unshare -m sh -c 'mount -t tmpfs -o size=4k tmpfs /mnt' >/dev/null 2>&1") == 0;
    const std::string strRun = "LC_ALL=C " + ShellQuote(SKRIB_BINARY) + " " + strArgs;
    std::string strScript = "cd " + ShellQuote(root.string()) + "\n";
    if (bTmpfs)
    {
        // The inputs are copied after the mount, which would hide anything already in work. stdout
        // and stderr go one level up and take none of the 64 KiB.
        strScript += "mount -t tmpfs -o size=64k tmpfs work || exit 99\n"
                     "cp -a in/. work/\n"
                     "(cd work && " + strRun + " >../stdout 2>../stderr); echo $? >status\n";
    }
    else
    {
        // bash counts ulimit -f in blocks of 1024 bytes, so 16 is 16 KiB. With XFSZ ignored, a
        // write past the limit returns an error instead of killing skrib. The parentheses keep the
        // limit off the copy that follows.
        strScript += "cp -a in/. work/\n"
                     "(cd work && ulimit -f 16 && trap '' XFSZ && " + strRun
                     + " >../stdout 2>../stderr); echo $? >status\n";
    }
    strScript += "cp -a work/. after/\n";
    WriteFileBytes(root / "run.sh", strScript);
    const std::string strShell = (bTmpfs ? "unshare -m bash " : "bash ") + ShellQuote((root / "run.sh").string());
    std::system(strShell.c_str());
    CRunResult result;
    const std::string strStatus = ReadFileBytes(root / "status");
    // stoi stops at the newline that echo adds.
    result.nStatus = strStatus.empty() ? -1 : std::stoi(strStatus);
    result.strStdout = ReadFileBytes(root / "stdout");
    result.strStderr = ReadFileBytes(root / "stderr");
    ListFiles(root / "after", result);
    return result;
}

void ExpectCase(const CCliCase& c)
{
    const CRunResult result = RunSkrib(c.strArgs, c.inputs, c.strPrepare, c.bUnprivileged);
    EXPECT_EQ(result.nStatus, c.nStatus);
    EXPECT_EQ(result.strStdout, c.strStdout);
    if (c.strStderr)
    {
        EXPECT_EQ(result.strStderr, *c.strStderr);
    }
    // Inputs come first and outputs are laid over them: a row with letter.vxt in and letter.edp
    // out expects both files, the first unchanged.
    CFileMap expected = c.inputs;
    for (const auto& [strName, strBytes] : c.outputs)
        expected[strName] = strBytes;
    EXPECT_EQ(result.files, expected);
}

std::string ReadGolden(const std::string& strRelative)
{
    return ReadFileBytes(fs::path(SKRIB_E2E_DATA) / strRelative);
}

int StartSkribQuietly(const std::string& strDir, const std::vector<std::string>& args)
{
    std::vector<std::string> words{SKRIB_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must be complete before this loop and
    // outlive the spawn.
    for (std::string& strWord : words)
        argv.push_back(strWord.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The change of directory happens in the child alone; the test program keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, strDir.c_str());
    pid_t pid = -1;
    // posix_spawn returns the error number itself, and pid counts only when that is 0. The child
    // gets the tests' environment as it is, without the LC_ALL=C of the other runs.
    const int nError = posix_spawn(&pid, SKRIB_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return nError == 0 ? pid : -1;
}
