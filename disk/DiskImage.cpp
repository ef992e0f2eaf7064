// disk/DiskImage.cpp: reading an image file whole, recognising its volumes in the order that
// keeps the file systems apart, and the bytes of an entry.
#include "disk/DiskImage.h"

#include <cerrno>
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

bool ReadWholeFile(int fd, std::vector<uint8_t>& bytes)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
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
    m_bytes.clear();
    m_volumes.clear();
    m_bHardDisk = false;
    m_nErrno = 0;
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        m_nErrno = errno;
        return false;
    }
    std::vector<uint8_t> bytes;
    const bool bRead = ReadWholeFile(fd, bytes);
    m_nErrno = bRead ? 0 : errno;
    close(fd);
    if (!bRead)
        return false;
    Assign(std::move(bytes));
    return true;
}

void CDiskImage::Assign(std::vector<uint8_t> bytes)
{
    m_bytes = std::move(bytes);
    Recognise();
}

void CDiskImage::Assign(const void* pBytes, size_t nSize)
{
    const uint8_t* p = static_cast<const uint8_t*>(pBytes);
    Assign(std::vector<uint8_t>(p, p + nSize));
}

void CDiskImage::Recognise()
{
    m_volumes.clear();
    m_bHardDisk = IsHdi(m_bytes.data(), m_bytes.size());
    if (!m_bHardDisk)
    {
        CDiskVolume volume;
        volume.nLength = volume.nStatedLength = m_bytes.size();
        if (RecogniseVolume(CVolumeView(m_bytes.data(), m_bytes.size(), 0), volume))
            m_volumes.push_back(std::move(volume));
        return;
    }
    for (const CHdiPartition& partition : HdiPartitions(m_bytes.data(), m_bytes.size()))
    {
        CDiskVolume volume;
        volume.nPartition = partition.nNumber;
        volume.nOffset = partition.nOffset;
        volume.nLength = partition.nLength;
        volume.nStatedLength = partition.nStatedLength;
        volume.bInverted = true;
        const CVolumeView view(m_bytes.data() + partition.nOffset, partition.nLength, 0xFF);
        if (RecogniseVolume(view, volume))
            m_volumes.push_back(std::move(volume));
    }
}

std::vector<uint8_t> CDiskImage::ReadEntry(const CDiskVolume& volume,
                                           const CDiskEntry& entry) const
{
    std::vector<uint8_t> bytes;
    if (volume.nOffset > m_bytes.size() || volume.nLength > m_bytes.size() - volume.nOffset)
        return bytes;   // a volume of another image
    const CVolumeView view(m_bytes.data() + volume.nOffset, volume.nLength,
                           volume.bInverted ? 0xFF : 0);
    for (const CByteRange& range : entry.data)
        if (view.AppendTo(bytes, range.nOffset, range.nLength) < range.nLength)
            break;
    return bytes;
}
