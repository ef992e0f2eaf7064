// disk/ImageWriter.cpp: one run's writes into an image: the volume's bytes taken out (un-inverted
// on a hard disk, a cut-short volume extended to the size its catalog states), the file system's
// writer applied to a copy, clashes between names of the run settled, the bytes put back.
#include <algorithm>

#include "disk/DiskImage.h"
#include "disk/FsWriter.h"
#include "disk/WriteCommon.h"

bool CFsWriter::SameName(const std::string& strA, const std::string& strB) const
{
    return strA == strB;
}

const CFsWriter& FsWriterFor(EFileSystem fs)
{
    switch (fs)
    {
    case EFileSystem::Csidos: return CsidosFsWriter();
    case EFileSystem::Andos:  return AndosFsWriter();
    case EFileSystem::MkDos:  break;
    }
    return MkDosFsWriter();
}

bool LegalName(EFileSystem fs, const std::string& strName, std::string& strLegal,
               std::string& strReason)
{
    return FsWriterFor(fs).LegalName(strName, strLegal, strReason);
}

namespace {
// The bytes of the volume as its file system sees them, extended with zero bytes to the size
// its catalog states (on a hard disk no further than the partition's stated end).
// vol keeps its storage from one put to the next, so the pages of a copy are touched once a run.
void VolumeBytes(const std::vector<uint8_t>& image, const CDiskVolume& volume, std::vector<uint8_t>& vol)
{
    const uint8_t nXor = volume.bInverted ? 0xFF : 0;
    vol.assign(image.begin() + long(volume.nOffset), image.begin() + long(volume.nOffset + volume.nLength));
    if (nXor != 0)
        for (uint8_t& b : vol)
            b ^= nXor;
    uint64_t nStated = uint64_t(volume.catalog.layout.nStatedBlocks) * 512;
    if (volume.bInverted && nStated > volume.nStatedLength)
        nStated = volume.nStatedLength;
    if (nStated > vol.size())
        vol.resize(size_t(nStated), 0);
}

void PutVolumeBack(std::vector<uint8_t>& image, const CDiskVolume& volume,
                   const std::vector<uint8_t>& vol)
{
    const uint8_t nXor = volume.bInverted ? 0xFF : 0;
    if (volume.nOffset + vol.size() > image.size())
        image.resize(size_t(volume.nOffset + vol.size()), nXor);   // reads as zero in the volume
    if (nXor == 0)
        std::copy(vol.begin(), vol.end(), image.begin() + long(volume.nOffset));
    else
        for (size_t i = 0; i < vol.size(); ++i)
            image[volume.nOffset + i] = uint8_t(vol[i] ^ nXor);
}
} // namespace

CPutResult CImageWriter::Put(const CPutRequest& request) { return Attempt(request, true); }

CPutResult CImageWriter::Try(const CPutRequest& request) { return Attempt(request, false); }

CPutResult CImageWriter::Attempt(const CPutRequest& request, bool bCommit)
{
    const std::vector<uint8_t>& current = Bytes();
    CDiskImage image;
    image.View(current);   // read only until the volume is put back, after the last use of image
    const CDiskVolume* pVolume = nullptr;
    for (const CDiskVolume& volume : image.Volumes())
        if (volume.nPartition == request.nPartition)
            pVolume = &volume;
    if (!pVolume)
        return Refused(EPutRefusal::NoVolume, request.strName,
                       image.IsBKDiskImage() ? "no volume #" + std::to_string(request.nPartition)
                                                   + " in the image"
                                             : "not a BK disk image");
    const CFsWriter& writer = FsWriterFor(pVolume->fs);
    CFsPut put;
    std::string strReason;
    if (!writer.LegalName(request.strName, put.strName, strReason))
        return Refused(EPutRefusal::BadName, request.strName, request.strName + ": " + strReason);
    strReason = CatalogCutReason(pVolume->catalog);
    if (!strReason.empty())
        return Refused(EPutRefusal::UnsoundCatalog, put.strName, "unsound catalog: " + strReason);
    put.pDirPath = &request.dirPath;
    put.pData = &request.data;
    put.nLoad = request.nLoad;
    put.bForceLoad = request.bForceLoad;
    put.bNoClobber = request.bNoClobber;
    put.date = request.date;

    std::vector<uint8_t>& vol = m_volume;
    VolumeBytes(current, *pVolume, vol);
    CPutResult result = writer.Put(vol, put);
    if (result.outcome == EPutOutcome::Refused)
        return result;
    std::vector<std::string> path = result.dirPath;
    path.push_back(put.strName);
    for (const CTaken& taken : m_taken)
    {
        if (taken.nPartition != request.nPartition || taken.path.size() != path.size()
            || taken.strCallerName == request.strName)
            continue;
        bool bSame = true;
        for (size_t i = 0; i < path.size() && bSame; ++i)
            bSame = writer.SameName(taken.path[i], path[i]);
        if (!bSame)
            continue;
        CPutResult clash = Refused(EPutRefusal::NameClash, put.strName,
                                   request.strName + " becomes " + put.strName + ", the name "
                                   + taken.strCallerName + " took in this run");
        clash.strOther = taken.strCallerName;
        clash.dirPath = result.dirPath;
        return clash;
    }
    if (result.outcome == EPutOutcome::Kept || !bCommit)
        return result;
    if (pVolume->nOffset == 0 && !pVolume->bInverted && vol.size() >= current.size())
    {
        // A floppy: the volume is the whole image (grown where the catalog states more), so it
        // becomes the image, and the old image's storage serves the next put.
        m_image.swap(vol);
    }
    else
    {
        if (!m_bChanged)
            m_image = m_original;
        PutVolumeBack(m_image, *pVolume, vol);
    }
    m_bChanged = true;
    m_taken.push_back({request.nPartition, path, request.strName});
    // A file written twice in a run: only its last bytes are on the disk.
    for (size_t i = 0; i < m_written.size(); ++i)
        if (m_written[i].nPartition == request.nPartition && m_written[i].path == path)
            m_written.erase(m_written.begin() + long(i--));
    m_written.push_back({request.nPartition, path, request.data, result.nLoad});
    return result;
}
