// driver/NewImage.cpp: --mkimage FS [SIZE | --size KB] [--boot FILE] NEW.
#include "driver/NewImage.h"

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "disk/VolumeWriter.h"
#include "driver/Outcome.h"
#include "io/OutputFile.h"
#include "io/SystemCalls.h"
#include "streams/Console.h"

namespace {
struct CFsWord { const char* szWord; EFileSystem fs; };
const CFsWord g_FsWords[] = {{"mkdos", EFileSystem::MkDos}, {"csidos", EFileSystem::Csidos},
                             {"andos", EFileSystem::Andos}};

// Compares the word exactly as typed, so "MKDOS" is not found. RefuseNewImageUsage uses the null
// result to refuse the command line.
const CFsWord* FindFs(const std::string& strWord)
{
    for (const CFsWord& word : g_FsWords)
        if (strWord == word.szWord)
            return &word;
    return nullptr;
}

// The whole of a small file (a boot block); false with the system's reason.
bool ReadSmallFile(const std::string& strName, std::vector<uint8_t>& bytes, std::string& strReason)
{
    const int fd = open(strName.c_str(), O_RDONLY | O_CLOEXEC);
    uint8_t buffer[4096];
    // Starts at -1 when the open failed, so that the test after the loop reports open's errno just
    // as it would a failed read. An empty file leaves 0 and counts as read.
    ssize_t n = fd < 0 ? -1 : 0;
    while (fd >= 0 && (n = ReadSome(fd, buffer, sizeof buffer)) > 0 && bytes.size() < (1u << 20))
        bytes.insert(bytes.end(), buffer, buffer + n);
    // The reason is taken before close, which may change errno.
    if (n < 0)
        strReason = ErrnoText(errno);
    if (fd >= 0)
        close(fd);
    return n >= 0;
}
} // namespace

// Must run before RefuseNewImageUsage, which accepts one file argument: "--mkimage mkdos 800 NEW"
// arrives with two and leaves here with NEW alone.
void TakeNewImageSize(CRunOptions& options, int& nArgs, char**& args)
{
    if (options.m_strMakeImage.empty() || nArgs != 2)
        return;
    const std::string strSize = args[0];
    // Anything but one to ten digits stays a file argument, and the count of two is then refused.
    // Ten digits reach at most 9999999999, which stoull holds without throwing; the test against
    // 0xFFFFFFFF below then catches what 32 bits cannot.
    if (strSize.empty() || strSize.size() > 10
        || strSize.find_first_not_of("0123456789") != std::string::npos)
        return;
    const unsigned long long nKB = std::stoull(strSize);
    if (options.m_bImageKBGiven)
    {
        ConsoleWarning("--mkimage: the size is given twice (" + strSize + " and --size)");
        ++options.m_nUsageErrors;
    }
    else if (nKB > 0xFFFFFFFFull)
    {
        ConsoleWarning("--mkimage: '" + strSize + "' is not a size in KB");
        ++options.m_nUsageErrors;
    }
    // Reached after an error too. The value stored then is not used, because main stops on
    // m_nUsageErrors before it makes an image.
    options.m_bImageKBGiven = true;
    options.m_nImageKB = static_cast<uint32_t>(nKB);
    ++args;
    --nArgs;
}

bool RefuseNewImageUsage(const CRunOptions& options, int nArgs)
{
    if (options.m_strMakeImage.empty())
    {
        // m_nImageKB is 800 by default, so only the flag tells whether a size was given.
        if (!options.m_bImageKBGiven && options.m_strBoot.empty())
            return false;
        ConsoleWarning("--size and --boot go with --mkimage");
        return true;
    }
    const char* szWrong = nullptr;
    if (!FindFs(options.m_strMakeImage))
        szWrong = "--mkimage: the file system is mkdos, csidos or andos";
    else if (nArgs != 1)
        szWrong = "--mkimage makes one image: give its name, once";
    else if (options.m_bStdout || options.m_bInPlace || options.m_bDetect || options.m_bList
             || !options.m_strOutputDir.empty() || options.m_bLoadGiven)
        szWrong = "--mkimage is an action of its own: it goes with --size and --boot only";
    if (szWrong)
        ConsoleWarning(szWrong);
    return szWrong != nullptr;
}

// Needs a command line that RefuseNewImageUsage has passed: FindFs is dereferenced here without a
// null test, and szName is the one argument left.
int RunNewImage(const CRunOptions& options, const char* szName)
{
    std::string strReason;
    std::vector<uint8_t> boot;
    std::vector<uint8_t> image;
    if (NameExists(szName))
        strReason = "exists: an image is not made over a file";
    else if (!options.m_strBoot.empty() && !ReadSmallFile(options.m_strBoot, boot, strReason))
    {
        // Names the boot file, not the image, since that is the file that could not be read.
        ConsoleReason(options.m_strBoot.c_str(), strReason);
        return EXIT_FILES_FAILED;
    }
    else if (MakeImage(FindFs(options.m_strMakeImage)->fs, options.m_nImageKB, boot, image, strReason))
    {
        COutputFile output;
        const int fd = output.Create(szName);
        bool bWritten = fd >= 0 && WriteAll(fd, image.data(), static_cast<ptrdiff_t>(image.size()));
        // CloseWritten comes before bWritten in the chain so that a created file is closed even
        // when the write failed. Commit runs only after both the write and the close succeeded.
        bWritten = fd >= 0 && output.CloseWritten(fd) && bWritten && output.Commit();
        if (bWritten)
            return EXIT_ALL_DONE;
        strReason = ErrnoText(errno);
    }
    // Reached with the reason from whichever step failed: the existing name, MakeImage's own text,
    // or errno from the output.
    ConsoleReason(szName, strReason);
    return EXIT_FILES_FAILED;
}
