// disk/DiskImage.cpp: reading an image file whole, recognising its volumes in the order that
// keeps the file systems apart, and the bytes of an entry.
#include "disk/DiskImage.h"

#include <cerrno>
#include <cstdint>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "disk/Andos.h"
#include "disk/Csidos.h"
#include "disk/Hdi.h"
#include "disk/MkDos.h"
#include "disk/VolumeView.h"

namespace {
// CSIDOS and ANDOS first: their tests check several fields, the MK-DOS test one word.
bool RecogniseVolume(const CVolumeView& view, CDiskVolume& volume)
{
    if (IsCsidos(view))
    {
        volume.fs = EFileSystem::Csidos;
        volume.catalog = ReadCsidosCatalog(view);
    }
    else if (IsAndos(view))
    {
        volume.fs = EFileSystem::Andos;
        volume.catalog = ReadAndosCatalog(view);
    }
    else if (IsMkDos(view))
    {
        volume.fs = EFileSystem::MkDos;
        volume.catalog = ReadMkDosCatalog(view);
        volume.strWriter = MkDosWriter(view);
        return true;
    }
    else
        return false;
    volume.strWriter = FileSystemName(volume.fs);
    return true;
}

// The bytes of a regular file read once into memory of their own, not zero-filled first, or null
// (not regular, empty, or it did not read back as large as fstat said: then it is read the
// plain way). The bytes are the run's own: nothing another process does to the file later can
// change them or fault a read of them, as it could a mapping.
std::shared_ptr<const uint8_t> ReadRegularFile(int fd, const struct stat& st)
{
    if (!S_ISREG(st.st_mode) || st.st_size <= 0 || uint64_t(st.st_size) >= SIZE_MAX)
        return nullptr;
    const size_t nSize = size_t(st.st_size);
    std::shared_ptr<uint8_t> pBytes(new (std::nothrow) uint8_t[nSize + 1], std::default_delete<uint8_t[]>());
    if (!pBytes)
        return nullptr;
    size_t nHeld = 0;   // one byte more than fstat said is asked for: a file that grew shows it
    while (nHeld <= nSize)
    {
        const ssize_t nRead = pread(fd, pBytes.get() + nHeld, nSize + 1 - nHeld, off_t(nHeld));
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            break;
        nHeld += size_t(nRead);
    }
    if (nHeld != nSize)
        return nullptr;
    return pBytes;
}

bool ReadWholeFile(int fd, const struct stat& st, std::vector<uint8_t>& bytes)
{
    // The size fstat gives, and more room when the file turns out longer (a pipe says 0).
    bytes.resize(st.st_size > 0 ? size_t(st.st_size) + 1 : 65536);
    size_t nHeld = 0;
    for (;;)
    {
        if (nHeld == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t nRead = read(fd, bytes.data() + nHeld, bytes.size() - nHeld);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0)
            return false;
        if (nRead == 0)
            break;
        nHeld += size_t(nRead);
    }
    bytes.resize(nHeld);
    return true;
}
} // namespace

bool CDiskImage::Open(const std::string& strPath)
{
    Clear();
    m_nErrno = 0;
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        m_nErrno = errno;
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0)
    {
        m_nErrno = errno;
        close(fd);
        return false;
    }
    m_pRead = ReadRegularFile(fd, st);
    if (m_pRead)
    {
        close(fd);
        m_pBytes = m_pRead.get();
        m_nSize = size_t(st.st_size);
        Recognise();
        return true;
    }
    std::vector<uint8_t> bytes;
    const bool bRead = ReadWholeFile(fd, st, bytes);
    m_nErrno = bRead ? 0 : errno;
    close(fd);
    if (!bRead)
        return false;
    Assign(std::move(bytes));
    return true;
}

CDiskImage::CDiskImage(const CDiskImage& other)
    : m_bytes(other.m_bytes), m_pRead(other.m_pRead), m_pBytes(other.m_pBytes), m_nSize(other.m_nSize),
      m_volumes(other.m_volumes), m_bHardDisk(other.m_bHardDisk), m_nErrno(other.m_nErrno)
{
    if (other.m_pBytes == other.m_bytes.data())
        m_pBytes = m_bytes.data();
}

CDiskImage& CDiskImage::operator=(const CDiskImage& other)
{
    if (this != &other)
        *this = CDiskImage(other);
    return *this;
}

void CDiskImage::Assign(std::vector<uint8_t> bytes)
{
    m_pRead.reset();
    m_bytes = std::move(bytes);
    m_pBytes = m_bytes.data();
    m_nSize = m_bytes.size();
    Recognise();
}

void CDiskImage::View(const std::vector<uint8_t>& bytes)
{
    m_pRead.reset();
    m_bytes.clear();
    m_pBytes = bytes.data();
    m_nSize = bytes.size();
    Recognise();
}

std::vector<uint8_t> CDiskImage::TakeBytes()
{
    std::vector<uint8_t> bytes = std::move(m_bytes);
    if (m_pRead)
        bytes.assign(m_pBytes, m_pBytes + m_nSize);
    Clear();
    return bytes;
}

void CDiskImage::Clear()
{
    m_pRead.reset();
    m_bytes.clear();
    m_pBytes = nullptr;
    m_nSize = 0;
    m_volumes.clear();
    m_bHardDisk = false;
}

void CDiskImage::Assign(const void* pBytes, size_t nSize)
{
    const uint8_t* p = static_cast<const uint8_t*>(pBytes);
    Assign(std::vector<uint8_t>(p, p + nSize));
}

void CDiskImage::Recognise()
{
    m_volumes.clear();
    m_bHardDisk = IsHdi(m_pBytes, m_nSize);
    if (!m_bHardDisk)
    {
        CDiskVolume volume;
        volume.nLength = volume.nStatedLength = m_nSize;
        if (RecogniseVolume(CVolumeView(m_pBytes, m_nSize, 0), volume))
            m_volumes.push_back(std::move(volume));
        return;
    }
    for (const CHdiPartition& partition : HdiPartitions(m_pBytes, m_nSize))
    {
        CDiskVolume volume;
        volume.nPartition = partition.nNumber;
        volume.nOffset = partition.nOffset;
        volume.nLength = partition.nLength;
        volume.nStatedLength = partition.nStatedLength;
        volume.bInverted = true;
        const CVolumeView view(m_pBytes + partition.nOffset, partition.nLength, 0xFF);
        if (RecogniseVolume(view, volume))
            m_volumes.push_back(std::move(volume));
    }
}

std::vector<uint8_t> CDiskImage::ReadEntry(const CDiskVolume& volume,
                                           const CDiskEntry& entry) const
{
    std::vector<uint8_t> bytes;
    if (volume.nOffset > m_nSize || volume.nLength > m_nSize - volume.nOffset)
        return bytes;   // a volume of another image
    const CVolumeView view(m_pBytes + volume.nOffset, volume.nLength,
                           volume.bInverted ? 0xFF : 0);
    for (const CByteRange& range : entry.data)
        if (view.AppendTo(bytes, range.nOffset, range.nLength) < range.nLength)
            break;
    return bytes;
}
