// simd/Kernels.h: every vector kernel, for the common stretches of a text: the block path's
// (a reader's bytes straight into a writer's) and the encoding detector's (the bytes it only
// counts). The kernels exist for x86-64 processors, one file per instruction set: AVX-512 (F,
// BW, VBMI, VBMI2 and BMI2: 64 bytes a step) and AVX2 (32 bytes a step). One level is chosen
// for all of them at the first use (Kernels.cpp); elsewhere, in a build with SKRIB_SIMD off, or
// at the level "none", the UTF-8 kernel and the detector's are those in plain C++, eight bytes
// a word where they can (KernelsPortable.cpp), and every other kernel takes nothing: the
// caller's own loop does all.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- The block path's kernels. A step takes input bytes that are each a printable character
// that the kernel's tables cover or a line end written as it is read (CR LF to a CR LF writer,
// LF to an LF writer): those before the first one that is none of these, which the block
// path's own loop takes. A step never ends between the CR and the LF of a pair it writes as it
// reads them, nor (in UTF-8) between the bytes of a character: it stops before the pair or the
// character. The AVX-512 kernels write any CR and LF (but into UTF-16LE) by the rules
// themselves. Columns follow the per-character rules: a character counts one, a CR nothing, an
// LF sets it to 0. ----

// A reader of one byte per character: the tables of its bytes 80..FF in the writer's
// encoding. Bytes 20..7E must be written as they are (widened in UTF-16LE): otherwise, or
// with m_nOutput OUT_NONE, the kernel takes nothing.
struct CByteKernelTables
{
    enum EOutput { OUT_NONE, OUT_BYTE, OUT_UTF8, OUT_UTF16 };
    EOutput m_nOutput = OUT_NONE;
    bool m_bCrLf = false;              // the writer stores a line end as CR LF, else as LF
    // The byte 01 is the run code 1: between two characters (a run of its own) it is one
    // space, which the AVX-512 kernel writes (a BK editor's single blank).
    bool m_bSingleRuns = false;
    // The byte 00 is the code 0, a line end as 10 is (AVX-512, but into UTF-16LE).
    bool m_bZeroEnds = false;
    // A CR not followed by LF is kept (--keep-controls): it stops the kernel, which otherwise
    // drops it (AVX-512).
    bool m_bKeepLoneCr = false;
    // The output bytes of each byte 80..FF: in OUT_BYTE the first only; in OUT_UTF8 two, and a
    // first byte 0 for a character that does not take two (the kernel stops there); in
    // OUT_UTF16 the low and the high byte.
    alignas(32) uint8_t m_aFirst[128] = {};
    alignas(32) uint8_t m_aSecond[128] = {};
};

// A UTF-8 reader and a writer of one byte per character: the writer's byte for each character
// U+0400..U+047F (the Cyrillic letters, leads D0 and D1). Other characters of two or more bytes
// stop the kernel.
struct CUtf8KernelTables
{
    bool m_bOn = false;
    bool m_bCrLf = false;
    bool m_bKeepLoneCr = false;   // as in CByteKernelTables
    alignas(32) uint8_t m_aCyrillic[128] = {};
};

// A UTF-16LE reader and a UTF-8 writer, or a UTF-8 reader and a UTF-16LE writer: the
// characters U+0020..U+07FF (one or two UTF-8 bytes, Latin, Greek and Cyrillic among them) and
// the line ends. AVX-512 and AVX2: at "none" RunUnicodeKernel takes nothing.
struct CUnicodeKernelTables
{
    enum EMode { OFF, UTF16_TO_UTF8, UTF8_TO_UTF16 };
    EMode m_nMode = OFF;
    bool m_bCrLf = false;
    bool m_bKeepLoneCr = false;   // as in CByteKernelTables
};

// A reader of one byte per character and a BK editor writer (convert/BKBlockCopy.h): the
// writer's byte for each reader byte whose code is a character, with m_aPlain set (0xFF), and
// the reader's space (the byte 20), written as m_nSingleBlank where a character follows it in
// the step (with AVX2 also the byte after the step, where nSize holds it). AVX-512 and AVX2:
// at "none" RunBKKernel takes nothing. It writes one byte an input byte.
struct CBKKernelTables
{
    bool m_bOn = false;
    uint8_t m_nSingleBlank = ' ';
    alignas(64) uint8_t m_aOut[256] = {};
    alignas(64) uint8_t m_aPlain[256] = {};
};

// Each takes steps from p while a whole step remains of nSize and pOutEnd leaves room for one,
// until a step stops short; returns the input bytes taken, advances pOut past what it wrote (at
// most two bytes an input byte, an LF's CR LF among them: more than a code page writer's one,
// so the caller measures its room again) and updates nColumn. A step may store up to 128 bytes
// past what it wrote, never past pOutEnd; the next write overwrites them.
size_t RunByteKernel(const CByteKernelTables& tables, const uint8_t* p, size_t nSize,
                     uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunUtf8Kernel(const CUtf8KernelTables& tables, const uint8_t* p, size_t nSize,
                     uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
size_t RunUnicodeKernel(const CUnicodeKernelTables& tables, const uint8_t* p, size_t nSize,
                        uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn);
// Takes characters and single spaces while a whole step remains; no column (the caller counts
// one an input byte).
size_t RunBKKernel(const CBKKernelTables& tables, const uint8_t* p, size_t nSize, uint8_t*& pOut);

// ---- The encoding detector's kernel: its common bytes, a step at a time: ASCII but 00 and
// 04, and two-byte UTF-8 sequences (a lead C2..DF and one continuation). Neither forms a letter
// pair (a sequence follows a byte below C0), so only five counts, the KOI8-R ё sign and the
// UTF-8 state change. ----

struct CCommonByteCounts
{
    uint64_t m_nD0 = 0;         // bytes D0 and D1
    uint64_t m_nD1 = 0;
    uint64_t m_n80to9F = 0;     // bytes 80..9F
    uint64_t m_nB0toCF = 0;     // bytes B0..CF
    uint64_t m_nSequences = 0;  // two-byte sequences taken
};

// Whole steps from p while every byte is common and no sequence is cut (a step whose last byte
// is a lead stops one byte short); returns the bytes taken. The first byte must not continue a
// sequence of the bytes before. bTrailYo tells, in and out, whether the byte before is a
// continuation A3 or B3 (after its lead: ё or Ё of KOI8-R between a letter and the next
// byte); bYo is set when a letter (a lead), a byte 20..7E, an LF or a CR follows one.
size_t ScanCommonBytes(const uint8_t* p, size_t nSize, CCommonByteCounts& counts, bool& bTrailYo,
                       bool& bYo);

// ---- The detector's kernel for bytes below 80, 00 and 04 among them: UTF-16LE text of Latin,
// Greek and Cyrillic letters, whose units below U+0080 and U+0400..U+047F have a low byte
// below 80 and a high byte 00 or 04. Such bytes form no letter pair, no UTF-8 sequence and no
// ё; only the bytes 00 and 04 count, by the place they stand at. ----

struct CLowByteCounts
{
    uint64_t m_aZero[2] = {};   // bytes 00 at even and at odd places from p
    uint64_t m_aFour[2] = {};   // bytes 04 at even and at odd places from p
    uint64_t m_nZeroRun = 0;    // bytes 00 at the end of those taken (all of them, if all are)
};

// Whole steps from p (of an even number of bytes) while every byte is below 80; returns the
// bytes taken and sets counts for them. Every level has it: at "none" in plain C++, eight
// bytes at a time; the AVX-512 level uses the AVX2 kernel (its processors have AVX2).
size_t ScanLowBytes(const uint8_t* p, size_t nSize, CLowByteCounts& counts);

// The kernels' signatures, for the dispatcher and the kernels of each instruction set.
template <class TTables>
using TBlockKernel = size_t(const TTables&, const uint8_t*, size_t, uint8_t*&, const uint8_t*, int64_t&);
using TBKKernel = size_t(const CBKKernelTables&, const uint8_t*, size_t, uint8_t*&);
using TScanKernel = size_t(const uint8_t*, size_t, CCommonByteCounts&, bool&, bool&);
using TLowScanKernel = size_t(const uint8_t*, size_t, CLowByteCounts&);

// ---- The level: "avx512", "avx2" or "none", one for every kernel. ----

// The level in use. At the first use the best that this build and processor have is chosen,
// lowered to the level that the environment variable SKRIB_KERNELS names ("avx2", "none") when
// it names a lower one; it never raises it, and any other value leaves it as it is.
const char* GetKernelLevel();
// szBest lowered to szAsked (SKRIB_KERNELS, or null) where szAsked names a lower level.
const char* LimitKernelLevel(const char* szBest, const char* szAsked);
// Picks another level, up to the one chosen first (the tests compare the levels); false for a
// level above it or a name of no level.
bool SelectKernelLevel(const char* szLevel);
// The bytes a block path kernel call must take to be worth the next call soon: 0 for AVX-512 (a
// call costs a few loads), 32 for AVX2 (a call builds its lookup tables from 16-byte rows).
size_t GetKernelPays();
bool HasVectorKernels();               // RunByteKernel and RunUtf8Kernel take something
bool HasUtf8Kernel();                  // RunUtf8Kernel takes something (at every level)
bool HasBKKernel();                    // RunBKKernel takes something
