// tests/e2e/CliHarness.h: runs the built skrib in a fresh directory and checks everything it
// printed and every file the directory holds afterwards.
#pragma once
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/FileBytes.h"   // ReadFileBytes, WriteFileBytes for files beside a run

using CFileMap = std::map<std::string, std::string>;   // relative path -> exact bytes

// One whole run. A row gives what it needs and leaves the rest: {name, arguments, inputs,
// stdout, outputs} and then, in this order, stderr, status, preparation, unprivileged.
struct CCliCase
{
    CCliCase(const char* szName_, std::string strArgs_, CFileMap inputs_, std::string strStdout_,
             CFileMap outputs_, std::optional<std::string> strStderr_ = std::nullopt,
             int nStatus_ = 0, std::string strPrepare_ = "", bool bUnprivileged_ = false)
        : szName(szName_), strArgs(std::move(strArgs_)), inputs(std::move(inputs_)),
          strStdout(std::move(strStdout_)), outputs(std::move(outputs_)),
          strStderr(std::move(strStderr_)), nStatus(nStatus_), strPrepare(std::move(strPrepare_)),
          bUnprivileged(bUnprivileged_) {}

    const char* szName;
    std::string strArgs;          // shell words, after "skrib"
    CFileMap inputs;              // written before the run
    std::string strStdout;        // exactly
    CFileMap outputs;             // files the run must add or change, with their bytes
    std::optional<std::string> strStderr;   // exactly, when given
    int nStatus;
    std::string strPrepare;       // shell command run in the directory before skrib
    bool bUnprivileged;           // run skrib as nobody when the tests run as root
};

// Names a failing row by its name instead of its bytes.
inline void PrintTo(const CCliCase& c, std::ostream* os) { *os << c.szName; }

struct CRunResult
{
    int nStatus = -1;
    std::string strStdout;
    std::string strStderr;
    CFileMap files;               // every regular file under the directory afterwards
    std::map<std::string, unsigned> modes;   // their permission bits
};

// A new directory under the system's temporary one, removed with all it holds.
struct CScratchDir
{
    CScratchDir();
    ~CScratchDir();
    CScratchDir(const CScratchDir&) = delete;
    CScratchDir& operator=(const CScratchDir&) = delete;
    std::string m_strPath;
};

// Runs "cd dir && LC_ALL=C skrib args" in a new directory holding the inputs. strPrepare,
// if given, is a shell command run in that directory before skrib (links, modes, FIFOs).
// bUnprivileged runs skrib as the user nobody when the tests run as root, so that file modes
// bind it as they bind any user.
CRunResult RunSkrib(const std::string& strArgs, const CFileMap& inputs,
                    const std::string& strPrepare = "", bool bUnprivileged = false);

// Runs "cd dir && skrib args" where dir is a file system of 64 KiB that the inputs already
// fill in part: a tmpfs mounted in a mount namespace of its own when the machine allows it
// (bTmpfs true), else a directory under a file-size limit of 16 KiB (writes past it fail).
CRunResult RunSkribOnSmallDisk(const std::string& strArgs, const CFileMap& inputs, bool& bTmpfs);

// Checks the status (0 unless the case says otherwise), the exact stdout (and stderr when the
// case gives it), and that the directory holds exactly the inputs (unchanged unless listed as
// outputs) plus the outputs: an input changed or a stray file (a temporary one left behind)
// fails the row.
void ExpectCase(const CCliCase& c);

// Starts skrib with args in strDir, its stdout and stderr thrown away, and returns at once: the
// process id, or -1 when it could not be started. The caller waits for it (signals, races).
int StartSkribQuietly(const std::string& strDir, const std::vector<std::string>& args);

// The bytes of a file kept beside the tests, under tests/e2e/.
std::string ReadGolden(const std::string& strRelative);
