// driver/ImageOutput.cpp: outputs put into a BK disk image held in memory, and the image written
// whole at the end of the run.
#include "driver/ImageOutput.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

#include "disk/DiskImage.h"
#include "driver/ImageCatalog.h"
#include "driver/ImageFiles.h"
#include "io/OutputFile.h"
#include "io/SystemCalls.h"
#include "streams/Console.h"

namespace {
// Collects a run's converted outputs inside a disk image and replaces the image file in one step
// at the end. Open checks the image and the folder and gives the bytes to m_pWriter; Target turns
// an output name into its place in that folder; Convert runs one conversion into a memory file and
// puts the result through the writer; Finish checks the new bytes and writes them out. Convert
// relies on the writer that only a successful Open creates, and nothing reaches the disk before
// Finish.
const char g_szNoPartition[] =
    "a hard-disk image needs a partition number: IMAGE::N/DIR (N as --list shows IMAGE#N)";
const char g_szUpStep[] = "a folder inside an image cannot step up with '..'";
const char g_szKept[] = "exists: left as it is (--no-clobber)";
const char g_szWrittenInRun[] = "was already written in this run";

// Vortex texts of real disks load at 030000 far more often than anywhere else; other files at
// 001000, the usual start of a BK program.
constexpr uint16_t VORTEX_LOAD = 030000;
constexpr uint16_t OTHER_LOAD = 01000;

// Empty steps and "." are dropped, so "/DOCS//./A/" gives DOCS and A, and an empty path gives no
// steps. ".." is kept for the caller to refuse.
std::vector<std::string> SplitPath(const std::string& strPath)
{
    std::vector<std::string> steps;
    size_t nStart = 0;
    while (nStart <= strPath.size())
    {
        size_t nSlash = strPath.find('/', nStart);
        if (nSlash == std::string::npos)
            nSlash = strPath.size();
        const std::string strStep = strPath.substr(nStart, nSlash - nStart);
        if (!strStep.empty() && strStep != ".")
            steps.push_back(strStep);
        nStart = nSlash + 1;
    }
    return steps;
}

bool IsNumber(const std::string& str)
{
    // At most four digits, so the atoi in Open cannot overflow.
    if (str.empty() || str.size() > 4)
        return false;
    for (const char c : str)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

CDiskDate DateOfToday()
{
    const time_t now = time(nullptr);
    struct tm local{};
    CDiskDate date;
    // Without a local time the date stays as CDiskDate makes it.
    if (!localtime_r(&now, &local))
        return date;
    const int nYear = local.tm_year + 1900;
    // The year is clamped to 1980..2107, while month and day stay as they are: a clock set to 5
    // March 1975 gives 5 March 1980. tm_mon counts from 0, hence the + 1 below.
    date.nYear = static_cast<uint16_t>(nYear < 1980 ? 1980 : nYear > 2107 ? 2107 : nYear);
    date.nMonth = static_cast<uint8_t>(local.tm_mon + 1);
    date.nDay = static_cast<uint8_t>(local.tm_mday);
    return date;
}

// The whole of what a descriptor on a regular file holds, from its start.
bool ReadWholeFile(int fd, std::vector<uint8_t>& bytes, std::string& strReason)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
    {
        strReason = ErrnoText(errno);
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t nDone = 0;
    while (nDone < bytes.size())
    {
        // Reading at an explicit offset makes the position the writer left in fd irrelevant, and
        // the loop takes up short reads.
        const ssize_t n = ReadSomeAt(fd, bytes.data() + nDone, static_cast<ptrdiff_t>(bytes.size() - nDone),
                                     static_cast<int64_t>(nDone));
        if (n <= 0)
        {
            // An end of file before st_size sets no errno, so EIO stands in for it.
            strReason = ErrnoText(n == 0 ? EIO : errno);
            return false;
        }
        nDone += static_cast<size_t>(n);
    }
    return true;
}

// The new bytes through a temporary file beside the image (the image's own file when it is a
// link), renamed over it: the old image stays byte for byte until the rename, and a signal
// before it removes the temporary file. The image keeps its permission bits, and its owner
// where the process may set it.
bool WriteWhole(const std::string& strImage, const std::vector<uint8_t>& bytes, std::string& strReason)
{
    char szReal[PATH_MAX];
    // Renaming over a symbolic link would replace the link and leave its target old, so the
    // resolved path is used; when it cannot be resolved, the name as given is.
    const std::string strFinal = realpath(strImage.c_str(), szReal) ? szReal : strImage;
    COutputFile output;
    output.KeepOwner(true);
    const int fd = output.Create(strFinal);
    bool bWritten = fd >= 0 && WriteAll(fd, bytes.data(), static_cast<ptrdiff_t>(bytes.size()));
    // errno is saved at once because the calls below may change it. A failed close supplies the
    // error only when the write itself succeeded, so the first failure is the one reported.
    int nError = errno;
    if (fd >= 0 && !output.CloseWritten(fd) && bWritten)
    {
        bWritten = false;
        nError = errno;
    }
    if (bWritten && output.Commit())
        return true;
    // bWritten is still true here only when Commit failed; its errno is taken before Discard can
    // disturb it.
    if (bWritten)
        nError = errno;
    output.Discard();
    strReason = ErrnoText(nError);
    return false;
}
} // namespace

// The date is taken once, so all files of a run carry the same one even when it passes midnight.
CImageOutput::CImageOutput(bool bNoClobber, bool bLoadGiven, uint16_t nLoad)
    : m_bNoClobber(bNoClobber), m_bLoadGiven(bLoadGiven), m_nLoad(nLoad), m_date(DateOfToday()) {}

CImageOutput::~CImageOutput() = default;

// Meant for one call per object: m_dirs is only added to, so a second call would append its folder
// to the first one's.
int CImageOutput::Open(const std::string& strImage, const std::string& strPath)
{
    m_strImage = strImage;
    CDiskImage image;
    std::string strReason;
    if (!image.Open(strImage))
        strReason = ErrnoText(image.Errno());
    else if (!image.IsBKDiskImage())
        strReason = g_szNotDiskImage;
    if (!strReason.empty())
    {
        ConsoleReason(strImage.c_str(), strReason);
        return EXIT_FILES_FAILED;
    }
    std::vector<std::string> steps = SplitPath(strPath);
    m_strShownDir = strImage + "::";
    if (image.IsHardDisk())
    {
        if (steps.empty() || !IsNumber(steps[0]))
        {
            ConsoleReason(strImage.c_str(), g_szNoPartition);
            return EXIT_USAGE;
        }
        // "1/DOCS" gives partition 1, the shown prefix "IMAGE::1/" and the one remaining step
        // DOCS. For an image that is no hard disk, m_nPartition stays 0 and the volume is looked
        // up by that number.
        m_nPartition = std::atoi(steps[0].c_str());
        m_strShownDir += std::to_string(m_nPartition) + "/";
        steps.erase(steps.begin());
    }
    const CDiskVolume* pVolume = nullptr;
    for (const CDiskVolume& volume : image.Volumes())
        if (volume.nPartition == m_nPartition)
            pVolume = &volume;
    if (!pVolume)
    {
        ConsoleReason(strImage.c_str(), "no volume #" + std::to_string(m_nPartition) + " in the image");
        return EXIT_FILES_FAILED;
    }
    // Copied out because image, and the volume with it, is local to this method.
    m_fs = pVolume->fs;
    std::vector<std::string> shown;    // the folder's legal names
    for (const std::string& strStep : steps)
    {
        std::string strRaw, strLegal;
        // The order matters: ".." is refused before any encoding, and LegalName needs the strRaw
        // that EncodeBKName fills.
        const bool bNamed = strStep != ".." && EncodeBKName(strStep, strRaw, strReason)
                            && LegalName(m_fs, strRaw, strLegal, strReason);
        if (!bNamed)
        {
            ConsoleReason((strImage + "::" + strPath).c_str(),
                          strStep == ".." ? g_szUpStep : DecodeBKName(strReason));
            return EXIT_USAGE;
        }
        m_dirs.push_back(strRaw);
        shown.push_back(strLegal);
    }
    m_pWriter = std::make_unique<CImageWriter>(image.TakeBytes());
    // A directory's legal name may differ from a file's (an MK-DOS directory name is a byte
    // shorter): a trial Put, which changes nothing, tells the names the folder gets, where it
    // can go in.
    if (!m_dirs.empty())
    {
        CPutRequest request;
        request.nPartition = m_nPartition;
        request.dirPath = m_dirs;
        request.strName = "X";
        const CPutResult result = m_pWriter->Try(request);
        // A trial that did not get as far as the whole folder returns another number of names; the
        // ones worked out above are then kept.
        if (result.dirPath.size() == shown.size())
            shown = result.dirPath;
    }
    for (const std::string& strLegal : shown)
        m_strShownDir += DecodeBKName(strLegal) + "/";
    return EXIT_ALL_DONE;
}

// Prints nothing: a name that cannot go in comes back with strReason set and the name as given in
// strShown, and Convert reports it.
CImageTarget CImageOutput::Target(const std::string& strName) const
{
    CImageTarget target;
    std::string strLegal;
    if (!EncodeBKName(strName, target.strRaw, target.strReason))
        target.strShown = m_strShownDir + strName;
    else if (!LegalName(m_fs, target.strRaw, strLegal, target.strReason))
    {
        target.strShown = m_strShownDir + strName;
        target.strReason = DecodeBKName(target.strReason);
    }
    else
        target.strShown = m_strShownDir + DecodeBKName(strLegal);
    return target;
}

EOutcome CImageOutput::Convert(const CConvParams& params, CFileRoute route, const CImageTarget& target)
{
    std::string strReason = target.strReason;
    // Names enter m_put only after a successful Put, so a file that failed or was kept does not
    // block a later one of the same name.
    if (strReason.empty() && m_put.count(target.strRaw) > 0)
        strReason = g_szWrittenInRun;
    // An empty memory file takes the output. It is not opened when the target is already refused,
    // and both cases end in the same report below.
    const int fd = strReason.empty() ? OpenBytesAsFile(nullptr, 0, strReason) : -1;
    if (fd < 0)
    {
        ConsoleReason(target.strShown.c_str(), strReason);
        return OUTCOME_FAILED;
    }
    route.nOutputFd = fd;
    const EOutcome nConverted = ConvertFile(params, route);
    CPutRequest request;
    // The bytes must be fetched before close(fd), since the descriptor is the only hold on them
    // here.
    const bool bRead = nConverted == OUTCOME_CONVERTED && ReadWholeFile(fd, request.data, strReason);
    close(fd);
    if (nConverted != OUTCOME_CONVERTED)
        return nConverted;
    if (!bRead)
    {
        ConsoleReason(target.strShown.c_str(), strReason);
        return OUTCOME_FAILED;
    }
    request.nPartition = m_nPartition;
    request.dirPath = m_dirs;
    request.strName = target.strRaw;
    // A given --load wins; otherwise output mode 'V' gets 030000 and any other mode 01000.
    request.nLoad = m_bLoadGiven ? m_nLoad : params.m_chOutMode == 'V' ? VORTEX_LOAD : OTHER_LOAD;
    request.bNoClobber = m_bNoClobber;
    request.date = m_date;
    const CPutResult result = m_pWriter->Put(request);
    switch (result.outcome)
    {
    case EPutOutcome::Added:
    case EPutOutcome::Replaced:
        m_put.insert(target.strRaw);
        return OUTCOME_CONVERTED;
    case EPutOutcome::Kept:
        ConsoleReason(target.strShown.c_str(), g_szKept);
        return OUTCOME_LEFT;
    case EPutOutcome::Refused:
        break;
    }
    ConsoleReason(m_strImage.c_str(), DecodeBKName(result.strReason));
    return OUTCOME_FAILED;
}

bool CImageOutput::Finish(const CBatchResult& result)
{
    // No writer, or nothing put, means there is nothing to write, which counts as success even
    // when files failed.
    if (!m_pWriter || m_pWriter->Written().empty())
        return true;
    std::string strReason;
    // One failed file keeps all the others out of the image, and the check of the new bytes is
    // then skipped.
    if (result.m_nFailed > 0)
        strReason = "a file of the run did not go in; the image is left as it was";
    else
        strReason = VerifyWrite(m_pWriter->Original(), m_pWriter->Bytes(), m_pWriter->Written());
    if (!strReason.empty() && result.m_nFailed == 0)
        strReason = "the new image does not read back right (" + DecodeBKName(strReason)
                    + "); the image is left as it was";
    // WriteWhole fills strReason when it fails, so the message below serves a failed file, a
    // failed check and a failed write alike.
    if (strReason.empty() && WriteWhole(m_strImage, m_pWriter->Bytes(), strReason))
        return true;
    ConsoleReason(m_strImage.c_str(), "not written: " + strReason);
    return false;
}
