// disk/DiskImage.h: a BK floppy or hard-disk image held in memory, the volumes recognised in it,
// and the bytes of their files. Reads only; reports through results, never prints or throws.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk/Volume.h"

class CDiskImage
{
public:
    CDiskImage() = default;
    // A copy owns its own copy of owned bytes, or views what the original views; a move keeps
    // the owned buffer where it is.
    CDiskImage(const CDiskImage& other);
    CDiskImage& operator=(const CDiskImage& other);
    CDiskImage(CDiskImage&&) = default;
    CDiskImage& operator=(CDiskImage&&) = default;

    // Reads the whole file (O_RDONLY | O_CLOEXEC) and recognises it. A regular file is read into
    // memory of its own that is not zero-filled first, shared by copies of the image, and Bytes()
    // is then empty; anything else (a pipe) is read into Bytes(). False when the file cannot be
    // read; Errno() then tells why. A file that is read but holds no BK file system gives true
    // with no volumes.
    bool Open(const std::string& strPath);
    int Errno() const { return m_nErrno; }

    // Takes the bytes of an image and recognises them.
    void Assign(std::vector<uint8_t> bytes);
    void Assign(const void* pBytes, size_t nSize);
    // Recognises bytes the caller holds, without a copy: they must stay alive and unchanged
    // while this image is used. Bytes() is then empty.
    void View(const std::vector<uint8_t>& bytes);
    // The bytes this image owns, moved out (a copy of the bytes Open read); the image is left
    // empty (no volumes).
    std::vector<uint8_t> TakeBytes();

    // No volumes: "not a BK disk image".
    bool IsBKDiskImage() const { return !m_volumes.empty(); }
    // The file has a valid hard-disk header: its volumes are partitions, named IMAGE#N.
    bool IsHardDisk() const { return m_bHardDisk; }
    const std::vector<CDiskVolume>& Volumes() const { return m_volumes; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    // The bytes recognised: owned, viewed or read by Open.
    const uint8_t* Data() const { return m_pBytes; }
    size_t Size() const { return m_nSize; }

    // The bytes of an entry (a file, or an ANDOS directory's records) as far as the image holds
    // them: they stop where its first range leaves the file.
    std::vector<uint8_t> ReadEntry(const CDiskVolume& volume, const CDiskEntry& entry) const;

private:
    void Recognise();
    void Clear();                   // no bytes, no volumes

    std::vector<uint8_t> m_bytes;   // owned bytes (empty under View and for a regular file Open read)
    std::shared_ptr<const uint8_t> m_pRead;   // the regular file Open read; copies share it
    const uint8_t* m_pBytes = nullptr;   // the bytes recognised: m_bytes' or the caller's
    size_t m_nSize = 0;
    std::vector<CDiskVolume> m_volumes;
    bool m_bHardDisk = false;
    int m_nErrno = 0;
};
