// disk/MkDosRecords.h: the MK-DOS catalog as the writer works on it: its records from 0o500 up to
// the free-space record, the runs a file may take, and the words the disk keeps.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "disk/Volume.h"

namespace mkdos {
const uint64_t COUNT_WORD = 0x18;   // 0o030: entries in use
const uint64_t USED_WORD = 0x1A;    // 0o032: blocks in use
const uint64_t CATALOG = 0x140;     // 0o500
const uint64_t RECORD = 24;
const uint8_t STATUS_DELETED = 0xFF;
const uint8_t DIR_MARK = 0x7F;
const uint8_t MAX_DIR_NUMBER = 0x7E;   // 0o176

using CRecord = std::array<uint8_t, RECORD>;

inline uint16_t RecWord(const CRecord& rec, size_t n) { return uint16_t(rec[n] | rec[n + 1] << 8); }
inline void SetRecWord(CRecord& rec, size_t n, uint16_t w)
{
    rec[n] = uint8_t(w & 0xFF);
    rec[n + 1] = uint8_t(w >> 8);
}
inline uint16_t Start(const CRecord& rec) { return RecWord(rec, 16); }
inline uint16_t Blocks(const CRecord& rec) { return RecWord(rec, 18); }
inline void SetRun(CRecord& rec, uint32_t nStart, uint32_t nBlocks)
{
    SetRecWord(rec, 16, uint16_t(nStart));
    SetRecWord(rec, 18, uint16_t(nBlocks));
}

// The catalog as records, the free-space record last when the disk has one; what the reader
// made of it; and the conventions of this disk.
struct CMkDosState
{
    CDiskCatalog catalog;
    std::vector<CRecord> records;   // from 0o500 up to the free-space record
    bool bFree = false;             // records.back() is the free-space record
    uint32_t nStated = 0;           // disk size in blocks
    uint32_t nHeld = 0;             // blocks the volume's bytes hold (a partition may state fewer)
    uint32_t nFirstData = 0;
    uint64_t nSlotEnd = 0;          // records must end here
    bool bCountAll = false;         // the count word counts deleted records too (NORD)
    std::vector<int> owner;         // per block: the listed or bad entry holding it, or -1
    int nNewLive = 0;               // records added that the count counts either way
    int nNewDeleted = 0;            // deleted records added
    uint32_t nUsedBefore = 0;       // blocks of the records in use as read
};

// Reads the catalog (false, with the reason, when it is unsound) and writes it back with the
// count and blocks-in-use words changed by what was added.
bool ReadState(const std::vector<uint8_t>& vol, CMkDosState& st, std::string& strReason);
void WriteState(std::vector<uint8_t>& vol, const CMkDosState& st);
// The start word of a record with no blocks: nStart, or, when that is at or past the disk's end
// (where the reader ends the catalog, the NORD rule), the first data block, or the last block
// when the catalog area fills the disk.
uint32_t StartWithoutBlocks(const CMkDosState& st, uint32_t nStart);
bool RoomForRecord(const CMkDosState& st);   // one more record fits before the first data block
uint32_t SlotsOf(const CMkDosState& st);     // the records the catalog area holds

// The record that the first run in catalog order holding nBlocks belongs to (not nSkip), or -1
// (bFull: only the catalog stood in the way); nBest gets the largest free run met.
int FindRun(const CMkDosState& st, uint32_t nBlocks, size_t nSkip, bool bRecordFree,
            uint32_t& nBest, bool& bFull);
uint32_t FreeRun(const CMkDosState& st, uint32_t nStart, uint32_t nBlocks, int nOwnEntry);
bool IsHole(const CMkDosState& st, size_t i);
// Gives the run back after record i (old: the file's record as it was).
void FreeAfter(CMkDosState& st, size_t i, uint32_t nStart, uint32_t nBlocks, const CRecord& old);
void TakeFront(CMkDosState& st, size_t h, uint32_t nBlocks);
// A new file's record before hole or tail h, taking nBlocks from its front.
bool InsertBefore(CMkDosState& st, size_t h, const CRecord& rec, uint32_t nBlocks);
// Start, blocks and length words of a file record; its bytes into its blocks, zero after them.
void SetFileWords(CRecord& rec, uint32_t nStart, const std::vector<uint8_t>& data);
void CopyData(std::vector<uint8_t>& vol, uint32_t nStart, const std::vector<uint8_t>& data);
} // namespace mkdos
