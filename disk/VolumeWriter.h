// disk/VolumeWriter.h: writing files into BK disk images held in memory (MK-DOS, CSIDOS 3, ANDOS,
// HDI partitions), checking a written image against the one it came from, and making empty
// images. Reports through results; never prints, never throws.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "disk/Volume.h"

// The date an ANDOS record gets (MS-DOS date field); the caller passes the date of the run.
struct CDiskDate
{
    uint16_t nYear = 1980;   // 1980..2107
    uint8_t nMonth = 1;      // 1..12
    uint8_t nDay = 1;        // 1..31
};

// One file to put into a volume.
struct CPutRequest
{
    int nPartition = 0;                  // the volume: 0 on a floppy, the partition on a hard disk
    std::vector<std::string> dirPath;    // directories from the root, raw BK (KOI-8) names;
                                         // those missing are created
    std::string strName;                 // raw BK name as the caller has it; made legal by LegalName
    std::vector<uint8_t> data;
    uint16_t nLoad = 01000;              // for a new file; a replaced one keeps its own
    bool bForceLoad = false;             // a replaced file takes nLoad too
    bool bNoClobber = false;             // a file already there under the name is left as it is
    CDiskDate date;                      // ANDOS: the date of new and replaced records
};

enum class EPutOutcome : uint8_t { Added, Replaced, Kept, Refused };

enum class EPutRefusal : uint8_t
{
    None,
    NoVolume,         // no volume of that partition number
    UnsoundCatalog,   // files overlap, a chain or the directory tree loops, or a file lies past
                      // the size the catalog states
    BadName,          // empty, or a byte no BK name holds
    NameClash,        // cut to a name another file of this writer's run already took
    NotADirectory,    // a directory of the path is a file
    IsADirectory,     // the name is a directory's
    TooLarge,         // more than the file system's record can state
    NoRoom,           // not enough free space
    CatalogFull,      // no record left in the catalog (or no directory number left)
};

struct CPutResult
{
    EPutOutcome outcome = EPutOutcome::Refused;
    EPutRefusal refusal = EPutRefusal::None;
    std::string strLegalName;           // the name as written (or that would have been), raw bytes
    std::string strReason;              // Refused: e.g. "no room for README.VXT (2,048 bytes
                                        // free in one run, 7,654 needed)": ASCII with the names
                                        // in raw BK bytes, so the whole text converts as a name
    std::string strOther;               // NameClash: the caller's name that took strLegalName;
                                        // NotADirectory, IsADirectory: the name met
    uint64_t nFreeBytes = 0;            // NoRoom: the most the file system can give one file (the
                                        // largest free run on MK-DOS and CSIDOS, all free
                                        // clusters on ANDOS)
    uint64_t nNeededBytes = 0;          // NoRoom: the bytes asked for (the file's size, plus a
                                        // cluster for each new ANDOS directory)
    bool bContiguous = false;           // NoRoom: nFreeBytes is one run ("free in one run")
    uint32_t nCatalogRecords = 0;       // CatalogFull: the records the catalog holds
    uint16_t nLoad = 0;                 // the load address the file has now
    std::vector<std::string> dirPath;   // the directories' legal names from the root
    size_t nCreatedDirs = 0;            // how many of them (the last ones) this Put made
};

// A file a writer put into an image, for VerifyWrite.
struct CWrittenFile
{
    int nPartition = 0;
    std::vector<std::string> path;   // the directories' and the file's legal names
    std::vector<uint8_t> data;
    uint16_t nLoad = 0;
};

// The legal name of strName on a file system: MK-DOS 14 bytes (a longer name is cut in its
// base, its extension kept), CSIDOS and ANDOS 8.3 (name cut at 8, extension at 3); trailing
// blanks dropped. False, with strReason, for an empty name or a byte no BK name holds.
bool LegalName(EFileSystem fs, const std::string& strName, std::string& strLegal,
               std::string& strReason);

// Puts files into one image. Each Put changes the bytes only when it succeeds; a refused Put
// leaves them as they were. Two caller names of one run that become one legal name in one
// directory: the second is refused (NameClash); a name already on the disk is replaced.
class CImageWriter
{
public:
    explicit CImageWriter(std::vector<uint8_t> image) : m_original(std::move(image)) {}

    CPutResult Put(const CPutRequest& request);
    // What Put would answer, with the image left as it is (the names a folder would get).
    CPutResult Try(const CPutRequest& request);

    // The image as the puts so far left it.
    const std::vector<uint8_t>& Bytes() const { return m_bChanged ? m_image : m_original; }
    // The image the writer was given, as it was.
    const std::vector<uint8_t>& Original() const { return m_original; }
    // The files written so far (not those left by bNoClobber), for VerifyWrite.
    const std::vector<CWrittenFile>& Written() const { return m_written; }

private:
    struct CTaken { int nPartition; std::vector<std::string> path; std::string strCallerName; };

    CPutResult Attempt(const CPutRequest& request, bool bCommit);

    // The image is m_original until a put changes it, then m_image: the original stays as it
    // was without a copy of its own.
    std::vector<uint8_t> m_original;
    std::vector<uint8_t> m_image;
    bool m_bChanged = false;
    std::vector<CWrittenFile> m_written;
    std::vector<CTaken> m_taken;
    std::vector<uint8_t> m_volume;   // the volume a put works on; its storage is kept for the
                                     // next put, or it becomes the image (a floppy's volume)
};

// Reads newImage back and compares it with oldImage: every written file reads back byte for
// byte with its load address; every other listed entry reads back unchanged; no entry is new
// but the written files and the directories above them; no two listed files share a block or
// cluster; and every byte outside the catalog areas and the units of the written and replaced
// files is unchanged (bytes the new image adds past the old end read as zero in the volume).
// Returns "" when all holds, else the first difference.
std::string VerifyWrite(const std::vector<uint8_t>& oldImage, const std::vector<uint8_t>& newImage,
                        const std::vector<CWrittenFile>& written);

// A new empty data disk (not bootable) of nKilobytes KB: its catalog as real disks of the file
// system hold it, the boot area zero-filled unless boot bytes are given (MK-DOS: block 0 up to
// its header words and catalog; CSIDOS: blocks 0-1; ANDOS: the boot sector around its
// parameters). False, with strReason, for a size the file system cannot state or boot bytes
// larger than the boot area.
bool MakeImage(EFileSystem fs, uint32_t nKilobytes, const std::vector<uint8_t>& boot,
               std::vector<uint8_t>& image, std::string& strReason);
