// driver/Options.h: the command line: the conversion's mode letters and tab width, the run's
// own switches, and what was wrong with it.
#pragma once
#include <cstdint>
#include <string>

#include "driver/Modes.h"
#include "streams/WinFile.h"

struct CRunOptions
{
    bool m_bQuiet = false;        // -q: standard output holds only error lines
    bool m_bVerbose = false;      // -v: the lines of a run into a pipe go to standard error
    bool m_bNoClobber = false;    // -n: an output that exists is left as it is
    bool m_bStdout = false;       // -c: every output goes to standard output
    bool m_bDetect = false;       // --detect: name each file's encoding, write nothing
    bool m_bList = false;         // --list: the catalogs of BK disk images, write nothing
    bool m_bStrict = false;       // --strict: a file that loses a character fails
    bool m_bInPlace = false;      // --in-place: each output replaces its input
    bool m_bKeepName = false;     // --keep-name: under -d, the input's own file name
    bool m_bRecursive = false;    // -r: a directory stands for the files below it
    CFileName m_strOutputDir;     // -d: the folder of the outputs; empty: beside the inputs
    bool m_bLoadGiven = false;    // --load OCTAL: the load address of a new file in a disk image
    uint16_t m_nLoad = 0;
    std::string m_strMakeImage;   // --mkimage FS: make an empty image of that file system
    uint32_t m_nImageKB = 800;    // --size KB
    bool m_bImageKBGiven = false;
    std::string m_strBoot;        // --boot FILE: the new image's boot-block bytes
    CTextForm m_Form;             // --lf, --no-bom, --keep-tabs, --keep-controls (--unix: all)
    int m_nUsageErrors = 0;       // unknown options and contradictions, each named on stderr
    std::string m_strInArg;       // the last -i and -o arguments as typed
    std::string m_strOutArg;
};

enum EAction
{
    ACTION_RUN,                   // the file arguments start at optind
    ACTION_HELP,                  // -h anywhere
    ACTION_VERSION,               // -V (unless -h is there too)
};

EAction ParseCommandLine(int argc, char** argv, CConvParams& params, CRunOptions& options);

// The version line: "skrib VERSION".
const char* GetVersionLine();
