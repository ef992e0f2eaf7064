// streams/BaseFile.cpp: the raw operations that all streams share.
#include "streams/BaseFile.h"

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t BUFFER_SIZE = 128 * 1024;

// The files that streams of this process hold open for reading. A writer never empties one
// of them, whatever name leads to it (a link, or a name that a writer derives).
std::vector<std::pair<dev_t, ino_t>> g_Readers;

bool IsOpenForReading(const struct stat& st)
{
    return std::find(g_Readers.begin(), g_Readers.end(), std::make_pair(st.st_dev, st.st_ino))
           != g_Readers.end();
}

// Opens without blocking (a FIFO with no writer, a device) and hands back a descriptor only
// for a regular file when reading, and for a file that no reader holds when writing.
int OpenDescriptor(const CFileName& strName, bool bWrite, struct stat& st)
{
    const int nFlags = bWrite ? (O_WRONLY | O_CREAT) : O_RDONLY;
    const int fd = open(strName.c_str(), nFlags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    const bool bUsable = fstat(fd, &st) == 0
                         && (bWrite ? !IsOpenForReading(st) : S_ISREG(st.st_mode))
                         && (!bWrite || !S_ISREG(st.st_mode) || ftruncate(fd, 0) == 0);
    if (!bUsable)
    {
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
} // namespace

CBaseFile::CBaseFile(const CFileName& strName) : m_strName(strName) {}

CBaseFile::~CBaseFile() { CBaseFile::Close(); }

const CFileName& CBaseFile::GetFileName() const { return m_strName; }

int CBaseFile::GetTab() const { return m_nTab; }

void CBaseFile::SetTab(int n)
{
    if (n >= 2 && n <= 16)
        m_nTab = n;
}

bool CBaseFile::Open(bool) { return false; }

bool CBaseFile::OpenFile(const CFileName& strPath, bool bWrite)
{
    Close();
    struct stat st;
    const int fd = OpenDescriptor(strPath, bWrite, st);
    if (fd < 0)
        return false;
    m_pFile = fdopen(fd, bWrite ? "wb" : "rb");
    if (!m_pFile)
    {
        close(fd);
        return false;
    }
    if (!bWrite)
    {
        m_bReading = true;
        m_Id = std::make_pair(st.st_dev, st.st_ino);
        g_Readers.push_back(m_Id);
    }
    if (!m_pBuffer)
        m_pBuffer.reset(new char[BUFFER_SIZE]);
    setvbuf(m_pFile, m_pBuffer.get(), _IOFBF, BUFFER_SIZE);
    return true;
}

void CBaseFile::Close()
{
    if (m_pFile)
    {
        fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (m_bReading)
    {
        g_Readers.erase(std::find(g_Readers.begin(), g_Readers.end(), m_Id));
        m_bReading = false;
    }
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

bool CBaseFile::WriteByte(unsigned b) { return PutRawByte(b); }

int64_t CBaseFile::Tell()
{
    if (!m_pFile)
        return 0;
    const off_t nPos = ftello(m_pFile);
    return nPos < 0 ? 0 : static_cast<int64_t>(nPos);
}

int CBaseFile::Seek(int64_t nOffset, int nOrigin)
{
    if (!m_pFile)
        return 0;
    return fseeko(m_pFile, static_cast<off_t>(nOffset), nOrigin);
}

// A read error ends the input as the end of the file does, so no reader loops on it.
bool CBaseFile::IsEOF()
{ return !m_pFile || feof_unlocked(m_pFile) || ferror_unlocked(m_pFile); }
