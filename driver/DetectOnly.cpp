// driver/DetectOnly.cpp: the detector alone over every file that the arguments name.
#include "driver/DetectOnly.h"

#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/BinaryFiles.h"
#include "driver/FileList.h"
#include "driver/ImageFiles.h"
#include "driver/InputFormat.h"
#include "driver/StandardInput.h"
#include "io/SystemCalls.h"
#include "streams/Console.h"
#include "streams/WinFile.h"

namespace {
// The names that --detect gives the texts of the BK editors.
const char* EditorName(EBKFormat nFormat)
{
    switch (nFormat)
    {
    case BK_VORTEX: return "BK-VORTEX";
    case BK_EDASP: return "BK-EDASP";
    case BK_NOT_EDITOR: break;
    }
    return nullptr;
}

// The descriptor the file is read from instead of its name: standard input's file, or the
// bytes of a file inside a disk image (bOwned: the caller closes it); -1 for any other file.
// False, with the reason on standard error, when it cannot be had.
bool OpenInput(const CImageFiles& images, const CFileName& strName, int& fd, bool& bOwned)
{
    std::string strReason;
    fd = -1;
    bOwned = images.Find(strName) != nullptr;
    if (IsStandardStream(strName))
        fd = GetStandardInputFile(strReason);
    else if (bOwned)
    {
        const std::vector<uint8_t> bytes = images.Read(strName);
        fd = OpenBytesAsFile(bytes.data(), bytes.size(), strReason);
    }
    if (strReason.empty())
        return true;
    ConsoleReason(strName.c_str(), strReason);
    return false;
}

// "empty" for a regular file without a byte, "ASCII" for one without a byte above 7F and
// without NUL (read through nFd when it is not -1), else null: the text that the detection
// names "OEM CP-866" when it finds no Russian letter, told apart for the user.
const char* NamePlainText(const CFileName& strName, int nFd)
{
    const int fd = nFd >= 0 ? nFd : open(strName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st;
    const char* szName = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    {
        std::vector<uint8_t> buffer(64 * 1024);
        off_t nAt = 0;
        bool bPlain = true;
        for (ssize_t n; bPlain && (n = pread(fd, buffer.data(), buffer.size(), nAt)) > 0; nAt += n)
            for (ssize_t i = 0; i < n && bPlain; ++i)
                bPlain = buffer[static_cast<size_t>(i)] != 0 && buffer[static_cast<size_t>(i)] < 0x80;
        if (bPlain)
            szName = nAt == 0 ? "empty" : "ASCII";
    }
    if (fd != nFd)
        close(fd);
    return szName;
}

// The name of what the file is: a BK editor's text, binary, empty, ASCII, or the encoding of
// a text.
const char* NameWhatItIs(const CFileName& strName, int fd, std::string& strReason)
{
    if (const char* szEditor = EditorName(ClassifyInput(strName, fd)))
        return szEditor;
    if (IsBinaryFile(strName, fd, false))
        return "binary";
    CWinFile file(strName, ENC_AUTO);
    if (fd >= 0)
        file.UseDescriptor(fd);
    const int nEncoding = file.DetectEncoding();
    if (nEncoding == ENC_OEM866)
        if (const char* szPlain = NamePlainText(strName, fd))
            return szPlain;
    if (nEncoding != ENC_AUTO)
        return GetIconvName(nEncoding);
    strReason = file.GetErrorReason();
    return nullptr;
}

// The file's format or encoding named, or the file named binary.
EOutcome DetectOne(const CImageFiles& images, const CFileName& strName)
{
    int fd;
    bool bOwned;
    if (!OpenInput(images, strName, fd, bOwned))
        return OUTCOME_FAILED;
    std::string strReason;
    const char* szWhat = NameWhatItIs(strName, fd, strReason);
    if (bOwned)
        close(fd);
    if (!szWhat)
    {
        ConsoleReason(strName.c_str(), strReason);
        return OUTCOME_FAILED;
    }
    ConsoleData("%s: %s\n", strName.c_str(), szWhat);
    return OUTCOME_CONVERTED;
}
} // namespace

CBatchResult RunDetectOnly(char** ppArgs, int nArgs, const CExpandRules& rules)
{
    std::vector<CFileList> lists;
    CImageFiles images;
    for (int i = 0; i < nArgs; ++i)
    {
        std::string strImage, strPath;
        lists.push_back(SplitImageArgument(ppArgs[i], strImage, strPath) ? images.Expand(strImage, strPath)
                                                                          : ExpandArgument(ppArgs[i], rules));
    }
    return ForEachListedFile(lists, ppArgs, [&](const CFileName& strName)
                             { return DetectOne(images, strName); });
}
