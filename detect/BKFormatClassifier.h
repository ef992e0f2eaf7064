// detect/BKFormatClassifier.h: tells a text file of a BK editor (Vortex or Edasp) from any other
// text by the shape of its bytes: blank-run bytes, line-end bytes, literal spaces.
#pragma once
#include <cstddef>
#include <cstdint>

enum EBKFormat
{
    BK_NOT_EDITOR = 0,   // PC text, plain BK text or anything else: the encoding detector decides
    BK_VORTEX = 1,
    BK_EDASP = 2,
};

// Fed with the bytes of one file from its first byte on, in blocks of any size, and then asked
// for its verdict. Like the readers, it passes over a tape head (load address, then a length
// word equal to the size of what follows) and a 40 0C editor header. It examines at most
// MAX_TEXT_BYTES of text, and lets ordinary PC text go after QUICK_TEXT_BYTES.
class CBKFormatClassifier
{
public:
    static constexpr uint64_t QUICK_TEXT_BYTES = 4096;
    static constexpr uint64_t MAX_TEXT_BYTES = 65536;

    // nFileSize is the size of the whole file: the tape head is recognised by it.
    explicit CBKFormatClassifier(uint64_t nFileSize);

    // The next nSize bytes of the file. Returns how many of them it took: fewer than nSize only
    // once it IsDone, when no further byte can change the verdict.
    size_t Feed(const uint8_t* p, size_t nSize);
    bool IsDone() const { return m_bDone; }

    // The verdict on the bytes fed so far (when they stop short of nFileSize, on that start).
    EBKFormat Decide() const;

private:
    static constexpr size_t PROLOGUE = 8;   // a tape head (4 bytes) and an editor header (4)

    void TakePrologueByte(uint8_t b);
    void FindTextStart();
    void Examine(const uint8_t* p, size_t nSize);
    void ExamineByte(uint8_t b, uint64_t nRaw, uint8_t nPrevious);
    void EndRun(uint8_t nNext);
    void EndRunAtEnd();
    void CheckQuickExit();
    bool IsExcluded() const;
    bool MayBeEdaspSoFar() const;
    bool IsSingleRunEdasp() const;
    EBKFormat Classify() const;

    uint64_t m_nFileSize;
    uint64_t m_nRaw = 0;              // bytes of the file fed so far
    uint64_t m_nTextStart = 0;        // where the text begins, once m_bStartKnown
    bool m_bStartKnown = false;
    bool m_bTapeHead = false;         // the file starts with a tape head
    bool m_bDone = false;
    uint8_t m_aPrologue[PROLOGUE] = {};

    // Counts over the text bytes examined.
    uint64_t m_nText = 0;
    uint64_t m_nZero = 0;             // 00: Vortex soft line end, Edasp line end on real disks
    uint64_t m_nZeroGroups = 0;       // ... counting the 00s next to each other once
    uint64_t m_nLineFeed = 0;         // 0A: Vortex hard line end, Edasp line end of this tool
    uint64_t m_nReturn = 0;           // 0D: no BK editor writes it; PC line ends
    uint64_t m_nSpace = 0;            // 20: literal blanks (Edasp, PC text)
    uint64_t m_nSmall = 0;            // C0..DF: small letters in the BK set and KOI8-R, capitals in 1251
    uint64_t m_nCapital = 0;          // E0..FF: capitals in the BK set and KOI8-R, small letters in 1251
    uint64_t m_nGraphic = 0;          // A0..BF: BK pseudographics; 866 small letters, KOI8-R's Ё
    uint64_t m_nForeign = 0;          // 0E, 0F, 1E, 1F, 80..9F: no BK text holds them
    uint64_t m_nRuns = 0;             // sequences of bytes 01..08 (blank runs)
    uint64_t m_nEdaspRuns = 0;        // ... of the shape Edasp writes: 7s, then a last 1..7; not a lone 1
    uint64_t m_nLongEdaspRuns = 0;    // ... of two bytes or more (07 .. 07 01..07)
    uint64_t m_nLooseRuns = 0;        // ... before a line end, a tab or padding, or after a tab
    uint64_t m_nOdd = 0;              // text bytes at odd offsets of the file
    uint64_t m_nOddZeroOr4 = 0;       // ... that are 00 or 04: UTF-16LE's high bytes of ASCII and Cyrillic
    uint64_t m_nEvenZero = 0;         // text bytes 00 at even offsets: UTF-16BE's high bytes of ASCII
    int m_nRunLength = 0;             // the blank-run sequence in progress
    bool m_bRunAllSevens = true;      // ... every byte of it but the last is 07
    uint8_t m_nRunLast = 0;
    uint8_t m_nBeforeRun = 0x0A;      // the byte before it (0A at the start of the text)
    uint8_t m_nPrevious = 0x0A;       // the last byte examined
    uint8_t m_nLastNotPad = 0x0B;     // the last text byte that is not padding 0B
};
