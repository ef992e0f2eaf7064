// tests/e2e/CliHarness.h: runs the built skrib in a fresh directory and checks everything it
// printed and every file the directory holds afterwards.
#pragma once
#include <map>
#include <ostream>
#include <string>
#include <vector>

using CFileMap = std::map<std::string, std::string>;   // relative path -> exact bytes

struct CCliCase
{
    const char* szName;
    std::string strArgs;          // shell words, after "skrib"
    CFileMap inputs;              // written before the run
    std::string strStdout;        // exactly
    CFileMap outputs;             // files the run must add or change, with their bytes
};

// Names a failing row by its name instead of its bytes.
inline void PrintTo(const CCliCase& c, std::ostream* os) { *os << c.szName; }

struct CRunResult
{
    int nStatus = -1;
    std::string strStdout;
    std::string strStderr;
    CFileMap files;               // every regular file under the directory afterwards
};

// Runs "cd dir && LC_ALL=C skrib args" in a new directory holding the inputs. strPrepare,
// if given, is a shell command run in that directory before skrib (links, modes, FIFOs).
// bUnprivileged runs skrib as the user nobody when the tests run as root, so that file modes
// bind it as they bind any user.
CRunResult RunSkrib(const std::string& strArgs, const CFileMap& inputs,
                    const std::string& strPrepare = "", bool bUnprivileged = false);

// Checks status 0, the exact stdout, and that the directory holds exactly the inputs
// (unchanged unless listed as outputs) plus the outputs.
void ExpectCase(const CCliCase& c);

// The bytes of a file kept beside the tests, under tests/e2e/.
std::string ReadGolden(const std::string& strRelative);
