// simd/Kernels.h: the block path's vector kernels, for the common stretches of a text:
// 32 input bytes a step, each a printable character that the kernel's tables cover or a line
// end written as it is read (CR LF to a CR LF writer, LF to an LF writer). A step takes the
// bytes before the first one that is none of these, and the block path's own loop takes that
// one. The kernels exist for x86-64 processors with AVX-512 (VBMI and VBMI2: 64 bytes a step)
// or AVX2 and are chosen at run time; elsewhere, or in a build with SKRIB_SIMD off, the
// functions take nothing and the block path does all.
//
// A step never ends between the CR and the LF of a pair it writes as it reads them, nor (in
// UTF-8) between the bytes of a character: it stops before the pair or the character. The
// AVX-512 kernels write any CR and LF (but into UTF-16LE) by the rules themselves. Columns
// follow the per-character rules: a character counts one, a CR nothing, an LF sets it to 0.
#pragma once
#include <cstddef>
#include <cstdint>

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
    alignas(32) uint8_t m_aCyrillic[128] = {};
};

// A UTF-16LE reader and a UTF-8 writer, or a UTF-8 reader and a UTF-16LE writer: the
// characters U+0020..U+07FF (one or two UTF-8 bytes, Latin, Greek and Cyrillic among them) and
// the line ends. AVX-512 only: elsewhere RunUnicodeKernel takes nothing.
struct CUnicodeKernelTables
{
    enum EMode { OFF, UTF16_TO_UTF8, UTF8_TO_UTF16 };
    EMode m_nMode = OFF;
    bool m_bCrLf = false;
};

// A reader of one byte per character and a BK editor writer (convert/BKBlockCopy.h): the
// writer's byte for each reader byte whose code is a character, with m_aPlain set (0xFF), and
// the reader's space, written as m_nSingleBlank where a character follows it in the step.
// AVX-512 only: elsewhere RunBKKernel takes nothing. It writes one byte an input byte.
struct CBKKernelTables
{
    bool m_bOn = false;
    uint8_t m_nSpace = ' ';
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

// The kernels in use: "avx512", "avx2", or "none" (then the functions take nothing). The best
// that this build and processor have is chosen at the first use; SelectVectorKernels picks another (the
// tests compare them), false when this build or processor lacks it.
const char* GetVectorKernelName();
// The bytes a kernel call must take to be worth the next call soon: 0 for AVX-512 (a call
// costs a few loads), 32 for AVX2 (a call builds its lookup tables from 16-byte rows).
size_t GetKernelPays();
bool HasVectorKernels();
bool HasBKKernel();                    // RunBKKernel takes something
bool SelectVectorKernels(const char* szName);
