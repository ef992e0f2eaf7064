// io/BaseFile.cpp: the raw operations that all streams share, over a buffer of their own.
#include "io/BaseFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/SystemCalls.h"

namespace {
constexpr ptrdiff_t BUFFER_SIZE = 128 * 1024;

// The files that streams of this process hold open for reading. A writer never empties one
// of them, whatever name leads to it (a link, or a name that a writer derives).
std::vector<std::pair<dev_t, ino_t>> g_Readers;

bool IsOpenForReading(const struct stat& st)
{
    return std::find(g_Readers.begin(), g_Readers.end(), std::make_pair(st.st_dev, st.st_ino))
           != g_Readers.end();
}

// The name that a new output replaces leads to a file being read: the file that the output's
// fstatat found there, or the file that a link there leads to. A device written in place is
// never one: only regular files are read.
bool ReplacesFileBeingRead(const COutputFile& output)
{
    const struct stat* pOld = output.Replaced();
    if (g_Readers.empty() || !pOld)
        return false;
    if (S_ISLNK(pOld->st_mode))
        return CBaseFile::IsBeingRead(output.FolderFd(), output.FinalName());
    return IsOpenForReading(*pOld);
}

// Opens a file to read without blocking (a FIFO with no writer, a device) and hands back the
// descriptor only for a regular file; -1 with errno set otherwise. O_NONBLOCK stays: it means
// nothing to a regular file.
int OpenForReading(const CFileName& strName, struct stat& st)
{
    const int fd = open(strName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const bool bKnown = fstat(fd, &st) == 0;
    if (!bKnown || !S_ISREG(st.st_mode))
    {
        const int nError = !bKnown ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        close(fd);
        errno = nError;
        return -1;
    }
    return fd;
}

// The buffers of closed streams, kept for the next ones: a batch of small files then costs no
// memory call a file.
std::vector<std::unique_ptr<uint8_t[]>> g_FreeBuffers;
constexpr size_t MAX_FREE_BUFFERS = 4;

std::unique_ptr<uint8_t[]> TakeBuffer()
{
    if (g_FreeBuffers.empty())
        return std::unique_ptr<uint8_t[]>(new uint8_t[BUFFER_SIZE]);
    std::unique_ptr<uint8_t[]> pBuffer = std::move(g_FreeBuffers.back());
    g_FreeBuffers.pop_back();
    return pBuffer;
}
} // namespace

CBaseFile::CBaseFile(const CFileName& strName) : m_strName(strName) {}

CBaseFile::~CBaseFile()
{
    CBaseFile::Close();
    if (m_nKeptFd >= 0)
        close(m_nKeptFd);
    if (m_pBuffer && g_FreeBuffers.size() < MAX_FREE_BUFFERS)
        g_FreeBuffers.push_back(std::move(m_pBuffer));
}

const CFileName& CBaseFile::GetFileName() const { return m_strName; }

int CBaseFile::GetTab() const { return m_nTab; }

void CBaseFile::SetTab(int n)
{
    if (IsTabWidth(n))
        m_nTab = n;
}

bool CBaseFile::Open(bool) { return false; }

void CBaseFile::SetErrorFromErrno(int nError)
{
    switch (nError)
    {
    case EISDIR: m_strError = "is a directory"; break;
    case ENODEV: m_strError = "not a regular file"; break;
    default: m_strError = ErrnoText(nError); break;
    }
}

// A descriptor of its own on the file that UseDescriptor named: reading starts at its first
// byte, with a position of its own.
int CBaseFile::OpenGivenDescriptor(bool bWrite, struct stat& st)
{
    const int fd = fcntl(m_nGivenFd, F_DUPFD_CLOEXEC, 3);
    if (fd < 0 || bWrite)
        return fd;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || lseek(fd, 0, SEEK_SET) != 0)
    {
        const int nError = errno ? errno : ENODEV;
        close(fd);
        errno = nError;
        return -1;
    }
    return fd;
}

bool CBaseFile::IsBeingRead(const CFileName& strName)
{
    struct stat st;
    return !g_Readers.empty() && stat(strName.c_str(), &st) == 0 && IsOpenForReading(st);
}

bool CBaseFile::IsBeingRead(int fdFolder, const CFileName& strName)
{
    struct stat st;
    return !g_Readers.empty() && fstatat(fdFolder, strName.c_str(), &st, 0) == 0 && IsOpenForReading(st);
}

bool CBaseFile::OpenFile(const CFileName& strPath, bool bWrite)
{
    CBaseFile::Close();
    if (m_bBytesGiven && !bWrite)
    {
        m_strError.clear();
        m_bOnBytes = true;
        m_nBytesAt = 0;
        StartReading(m_nGivenSize);
        return true;
    }
    struct stat st;
    int fd;
    if (m_nGivenFd >= 0)
        fd = OpenGivenDescriptor(bWrite, st);
    else if (bWrite)
    {
        bool bExists = false;
        m_Output.KeepOwner(m_bInPlace);
        fd = m_Output.Create(strPath, bExists);
        if (fd >= 0 && bExists && !m_bInPlace && ReplacesFileBeingRead(m_Output))
        {
            close(fd);
            m_Output.Discard();           // the temporary file, if one was made
            m_strError = "is being read";
            return false;
        }
    }
    else
        fd = OpenForReading(strPath, st);
    if (fd < 0)
    {
        SetErrorFromErrno(errno);
        return false;
    }
    m_strError.clear();
    if (bWrite)
    {
        AttachWriter(fd);
        return true;
    }
    m_nFd = fd;
    StartReading(st.st_size);
    m_bReading = true;
    m_Id = std::make_pair(st.st_dev, st.st_ino);
    g_Readers.push_back(m_Id);
    return true;
}

// A reader at the start of its file (or bytes) of nSize bytes, nothing in its buffer yet.
void CBaseFile::StartReading(int64_t nSize)
{
    if (!m_pBuffer)
        m_pBuffer = TakeBuffer();
    m_bWriting = false;
    m_bEOF = false;
    m_nBufferPos = 0;
    m_nDataStart = 0;
    m_nOpenedSize = nSize;
    m_bBufferAtEnd = false;
    m_pNext = m_pReadEnd = m_pWriteEnd = m_pBuffer.get();
}

// The next bytes of the input, as a read of the descriptor gives them; for given bytes, as
// many as are left from where the last read or Seek left off.
ssize_t CBaseFile::ReadInput(uint8_t* p, size_t n)
{
    if (!m_bOnBytes)
        return ReadSome(m_nFd, p, static_cast<ptrdiff_t>(n));
    if (m_nBytesAt >= m_nGivenSize)
        return 0;
    const size_t nHeld = std::min(n, static_cast<size_t>(m_nGivenSize - m_nBytesAt));
    std::memcpy(p, m_pGivenBytes + m_nBytesAt, nHeld);
    m_nBytesAt += static_cast<int64_t>(nHeld);
    return static_cast<ssize_t>(nHeld);
}

void CBaseFile::AttachWriter(int fd)
{
    CloseFile();
    if (!m_pBuffer)
        m_pBuffer = TakeBuffer();
    m_nFd = fd;
    m_bWriting = true;
    m_bEOF = false;
    m_bWriteFailed = false;
    m_nWriteError = 0;
    m_nBufferPos = 0;
    m_nDataStart = 0;
    m_nOpenedSize = 0;
    m_pNext = m_pReadEnd = m_pBuffer.get();
    m_pWriteEnd = m_pBuffer.get() + BUFFER_SIZE;
}

bool CBaseFile::CloseFile()
{
    bool bWritten = true;
    if (IsOpen())
    {
        if (m_bWriting)
        {
            Flush();
            // The output's owner and mode come with the close; a file system may report only now.
            const bool bClosed = m_bWriteFailed ? close(m_nFd) == 0 : m_Output.CloseWritten(m_nFd);
            if (!bClosed && !m_bWriteFailed)
            {
                m_bWriteFailed = true;
                m_nWriteError = errno;
            }
            if (m_bWriteFailed)
            {
                SetErrorFromErrno(m_nWriteError);
                bWritten = false;
            }
        }
        else if (m_bOnBytes)
            m_bOnBytes = false;           // ReadRawAt still reads the given bytes
        else if (m_bKeepForPlaces && m_nKeptFd < 0)
            m_nKeptFd = m_nFd;
        else
            close(m_nFd);
        m_nFd = -1;
        m_bEOF = true;
        m_pNext = m_pReadEnd = m_pWriteEnd = nullptr;
    }
    if (m_bReading)
    {
        g_Readers.erase(std::find(g_Readers.begin(), g_Readers.end(), m_Id));
        m_bReading = false;
    }
    return bWritten;
}

// A complete output takes its name; one that could not be written whole is removed, and
// whatever had the name before stays.
void CBaseFile::Close()
{
    const bool bWritten = CloseFile();
    if (!m_Output.IsPending())
        return;
    if (!bWritten)
        m_Output.Discard();
    else if (MustHoldBack())
    {
        m_Output.Discard();
        m_bHeldBack = true;
    }
    else if (!m_Output.Commit())
        SetErrorFromErrno(errno);
}

// The buffer is used up: the next bytes come from the descriptor. The end of the file and a
// read error both end the input until a Seek, as they do in the C library's streams.
// A read that meets the end keeps the buffer as it was, so that a Seek back into it (the
// detection's, the look-ahead's) costs nothing; and once the buffer reaches the size the file had
// when it was opened, the end is known without another read.
int CBaseFile::FillAndGet()
{
    if (m_bEOF || m_bWriting)   // closed too
        return EOF;
    if (m_bBufferAtEnd)
    {
        m_bEOF = true;
        return EOF;
    }
    const int64_t nNextPos = m_nBufferPos + (m_pReadEnd - m_pBuffer.get());
    const ssize_t n = ReadInput(m_pBuffer.get(), BUFFER_SIZE);
    if (n <= 0)
    {
        m_bBufferAtEnd = true;
        m_bEOF = true;
        return EOF;
    }
    m_nBufferPos = nNextPos;
    m_pNext = m_pBuffer.get();
    m_pReadEnd = m_pBuffer.get() + n;
    m_bBufferAtEnd = m_nOpenedSize > 0 && nNextPos + n >= m_nOpenedSize;
    if (m_bWatchReads)
        OnRead(nNextPos, m_pBuffer.get(), static_cast<size_t>(n));
    return *m_pNext++;
}

// Writes out what the buffer holds. After a failed write nothing more goes to the file: every
// later byte is refused at once, so a full disk costs one system call, not one per buffer.
bool CBaseFile::Flush()
{
    if (m_bWriteFailed)
        return false;
    const ptrdiff_t nSize = m_pNext - m_pBuffer.get();
    m_pNext = m_pBuffer.get();
    if (WriteAll(m_nFd, m_pBuffer.get(), nSize))
    {
        m_nBufferPos += nSize;
        return true;
    }
    m_bWriteFailed = true;
    m_nWriteError = errno;
    m_pWriteEnd = m_pBuffer.get();
    return false;
}

void CBaseFile::OnRead(int64_t, const uint8_t*, size_t) {}

// What the buffer holds is dropped, and the file is cut to nothing.
bool CBaseFile::StartOver()
{
    if (!CanStartOver() || m_bWriteFailed)
        return false;
    m_pNext = m_pBuffer.get();
    if (lseek(m_nFd, 0, SEEK_SET) != 0 || ftruncate(m_nFd, 0) != 0)
    {
        m_bWriteFailed = true;
        m_nWriteError = errno;
        m_pWriteEnd = m_pBuffer.get();
        return false;
    }
    m_nBufferPos = 0;
    ForgetLosses();
    return true;
}

ssize_t CBaseFile::ReadRawAt(int64_t nPos, uint8_t* p, size_t n) const
{
    if (m_bBytesGiven && !m_bWriting)
    {
        if (nPos < 0)
            return -1;
        const size_t nHeld = nPos >= m_nGivenSize ? 0 : std::min(n, static_cast<size_t>(m_nGivenSize - nPos));
        if (nHeld > 0)
            std::memcpy(p, m_pGivenBytes + nPos, nHeld);
        return static_cast<ssize_t>(nHeld);
    }
    const int fd = m_nFd >= 0 && !m_bWriting ? m_nFd : m_nKeptFd;
    if (fd < 0)
        return -1;
    return ReadSomeAt(fd, p, static_cast<ptrdiff_t>(n), nPos);
}

bool CBaseFile::MakeRoom()
{
    return m_nFd >= 0 && m_bWriting && Flush();
}

bool CBaseFile::FlushAndPut(unsigned b)
{
    if (m_nFd < 0 || !m_bWriting || !Flush())
        return false;
    *m_pNext++ = static_cast<uint8_t>(b);
    return true;
}

uint16_t CBaseFile::ReadChar() { return 0; }

uint8_t CBaseFile::ReadByte()
{
    const int b = GetRawByte();
    return b == EOF ? 0 : static_cast<uint8_t>(b);
}

uint16_t CBaseFile::ReadWord()
{
    const int nLow = GetRawByte();
    if (nLow == EOF)
        return 0;
    const int nHigh = GetRawByte();
    return static_cast<uint16_t>(nHigh == EOF ? nLow : nLow | (nHigh << 8));
}

bool CBaseFile::WriteChar(uint16_t) { return false; }

int64_t CBaseFile::Tell()
{
    if (!IsOpen())
        return 0;
    return m_nBufferPos + (m_pNext - m_pBuffer.get()) - m_nDataStart;
}

// A reader's target inside the buffer only moves the pointer; elsewhere the descriptor moves
// and the buffer is refilled by the next read. A writer first writes out what it holds.
int CBaseFile::Seek(int64_t nOffset, int nOrigin)
{
    if (!IsOpen())
        return 0;
    int64_t nTarget = nOffset;   // a file offset, from here on
    if (nOrigin == SEEK_SET)
        nTarget += m_nDataStart;
    else if (nOrigin == SEEK_CUR)
        nTarget += m_nBufferPos + (m_pNext - m_pBuffer.get());
    else if (nOrigin == SEEK_END && m_bOnBytes)
        nTarget += m_nGivenSize;
    else if (nOrigin == SEEK_END)
    {
        struct stat st;
        if ((m_bWriting && !Flush()) || fstat(m_nFd, &st) != 0)
            return -1;
        nTarget += st.st_size;
    }
    else
        return -1;
    if (nTarget < m_nDataStart)
        return -1;
    if (m_bWriting)
    {
        if (!Flush() || lseek(m_nFd, static_cast<off_t>(nTarget), SEEK_SET) < 0)
            return -1;
        m_nBufferPos = nTarget;
        return 0;
    }
    const int64_t nBufferEnd = m_nBufferPos + (m_pReadEnd - m_pBuffer.get());
    if (nTarget >= m_nBufferPos && nTarget < nBufferEnd)
        m_pNext = m_pBuffer.get() + (nTarget - m_nBufferPos);
    else if (nTarget == nBufferEnd)          // at the end: the next read asks the file again,
    {                                        // which may have grown
        m_pNext = m_pReadEnd;
        m_bBufferAtEnd = false;
    }
    else
    {
        if (m_bOnBytes)
            m_nBytesAt = nTarget;
        else if (lseek(m_nFd, static_cast<off_t>(nTarget), SEEK_SET) < 0)
            return -1;
        m_nBufferPos = nTarget;
        m_pNext = m_pReadEnd = m_pBuffer.get();
        m_bBufferAtEnd = false;
    }
    m_bEOF = false;
    return 0;
}
