// disk/Volume.h: one volume of a BK disk image and its catalog as the readers parse it; the model
// keeps every record's place and blocks so that a writer can work from it too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class EFileSystem : uint8_t { MkDos, Csidos, Andos };

// The name a listing heading shows: "MK-DOS" (also for NORD and AO-DOS), "CSIDOS", "ANDOS".
const char* FileSystemName(EFileSystem fs);

// What a catalog record is. Only the first three are files or directories to list.
enum class EEntryState : uint8_t
{
    Live,        // an ordinary file or directory
    Protected,   // MK-DOS status 1, CSIDOS 0xC0..0xC6 in byte 0: a file with attribute bits
    System,      // MK-DOS status 4 (NORD), CSIDOS 0xC7: a system file
    Deleted,     // keeps its name; MK-DOS: its blocks are a hole a writer may reuse
    Bad,         // MK-DOS status 0o200: a run of unusable blocks under a name
    FreeSpace,   // MK-DOS: the record that ends the catalog; CSIDOS: a 0xFE record
    Other,       // an ANDOS volume label, long-name slot or `.`/`..`; a CSIDOS status unknown
};
bool IsListed(EEntryState state);

// Why an entry cannot be read as its record says; bits of CDiskEntry::nWarnings.
enum EDiskWarning : uint8_t
{
    WARN_PAST_END    = 1,    // "points past the end of the image"
    WARN_CHAIN_LOOP  = 2,    // "its cluster chain loops"
    WARN_DIR_LOOP    = 4,    // "its directory tree loops"
    WARN_OVER_BLOCKS = 8,    // "claims more bytes than its blocks hold"
    WARN_ORPHAN      = 16,   // "its directory is not in the catalog"
};
// The English reason of each bit set in nWarnings, in the order of the bits above.
std::vector<const char*> WarningTexts(uint8_t nWarnings);

// A run of the volume's bytes that holds part of a file, directory or record.
struct CByteRange
{
    uint64_t nOffset = 0;   // from the start of the volume
    uint64_t nLength = 0;
};

struct CDiskEntry
{
    std::string strName;        // raw BK bytes (KOI-8), trailing blanks dropped; "name.ext"
                                // on CSIDOS and ANDOS (no dot when the extension is blank)
    int nParent = -1;           // index in CDiskCatalog::entries of its directory; -1: the root
    bool bDir = false;
    EEntryState state = EEntryState::Live;
    uint8_t nStatus = 0;        // the record's raw status byte (MK-DOS and CSIDOS byte 0,
                                // ANDOS attributes)
    uint8_t nWarnings = 0;      // EDiskWarning bits
    uint32_t nSize = 0;         // bytes of the file as the rules of its file system read them;
                                // 0 for a directory
    uint16_t nLoad = 0;         // load address; 0 for a directory

    // Where the record lies and what it owns, for a writer.
    uint64_t nRecordOffset = 0;   // byte offset of its catalog record in the volume
    uint8_t nDirNumber = 0;       // MK-DOS, CSIDOS: a directory's own number
    uint8_t nParentNumber = 0;    // MK-DOS, CSIDOS: the directory number the record names
    uint32_t nFirstUnit = 0;      // first block (MK-DOS, CSIDOS) or first cluster (ANDOS)
    uint32_t nUnits = 0;          // blocks allocated (MK-DOS: its word; CSIDOS: the length
                                  // rounded up to blocks; FreeSpace: the free blocks) or
                                  // clusters in its chain (ANDOS)
    std::vector<uint32_t> chain;  // ANDOS: the clusters in chain order, as far as they are sound
    std::vector<CByteRange> data; // the bytes of the file (or ANDOS directory) in order; the
                                  // last ranges may lie past the image when WARN_PAST_END is set
};

// The layout a file system states, for a writer; sizes in 512-byte blocks unless named.
struct CVolumeLayout
{
    uint32_t nStatedBlocks = 0;   // MK-DOS word 0o466, CSIDOS word 0o2002, ANDOS total sectors
    uint32_t nUnitBytes = 512;    // allocation unit: a block, or an ANDOS cluster
    uint32_t nFirstDataUnit = 0;  // MK-DOS first data block, CSIDOS 10, ANDOS cluster 2
    uint64_t nDataOffset = 0;     // byte offset of unit nFirstDataUnit
    uint32_t nUnits = 0;          // MK-DOS, CSIDOS: nStatedBlocks; ANDOS: data clusters + 2
    uint64_t nCatalogOffset = 0;  // first record (MK-DOS 0o500, CSIDOS 0o2014, ANDOS root)
    uint32_t nCatalogSlots = 0;   // records the root catalog area can hold
    uint32_t nCatalogBlocks = 0;  // CSIDOS: catalog blocks from block 2 (each: a 12-byte head,
                                  // 25 records of 20 bytes)
    uint16_t nCountWord = 0;      // MK-DOS word 0o030: entries in use as the disk counts them
    // ANDOS: the FATs and the first FAT's entries, cluster n at fat[n].
    uint64_t nFatOffset = 0;
    uint32_t nFatBytes = 0;       // one copy
    uint8_t nFatCopies = 0;
    std::vector<uint16_t> fat;
};

struct CDiskCatalog
{
    std::vector<CDiskEntry> entries;    // every record read, in catalog order (ANDOS: each
                                        // directory's records after the record that names it)
    std::vector<const char*> warnings;  // about the volume as a whole, e.g.
                                        // "the catalog runs past the end of the image"
    CVolumeLayout layout;
};

struct CDiskVolume
{
    int nPartition = 0;          // 0 on a floppy; on a hard disk the partition's place in the
                                 // table, from 0 (a partition with no file system keeps its
                                 // number, so numbers may skip)
    EFileSystem fs = EFileSystem::MkDos;
    std::string strWriter;       // MK-DOS family: "MK-DOS", "NORD" or "AO-DOS" from word 0o402,
                                 // empty when it holds none of them; others: as FileSystemName
    uint64_t nOffset = 0;        // where the volume starts in the image file
    uint64_t nLength = 0;        // bytes of the volume that the file holds
    uint64_t nStatedLength = 0;  // bytes the partition table states (a floppy: nLength)
    bool bInverted = false;      // hard disk: every byte stored XOR 0xFF
    CDiskCatalog catalog;
};

// The entries from the top directory down to nEntry itself (indices into catalog.entries).
std::vector<size_t> EntryPath(const CDiskCatalog& catalog, size_t nEntry);
