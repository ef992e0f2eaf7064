// simd/Kernels.cpp: the one choice of the kernels' level (one check of the processor, lowered by
// SKRIB_KERNELS) and the calls through it.
#include "simd/Kernels.h"

#include <cstdlib>
#include <cstring>

#include "simd/KernelsPortable.h"
#include "simd/KernelsX86.h"

namespace {
// Routes each public kernel call to an implementation for one shared level. The first call that
// needs the kernels builds a single static choice: the processor's best level, lowered by the
// environment, becomes a fixed ceiling, and a table of function pointers is filled for it. The
// public functions then only forward through that table. SelectKernelLevel can replace the whole
// table later, but not above the ceiling. Levels are compared as numbers, so the enumerators must
// stay in ascending order and match the name array.
enum ELevel { LEVEL_NONE, LEVEL_AVX2, LEVEL_AVX512 };
const char* const g_aszLevels[] = {"none", "avx2", "avx512"};   // by ELevel

// The level named szName, or -1 for a name of no level (or null).
int FindLevel(const char* szName)
{
    for (int n = LEVEL_NONE; n <= LEVEL_AVX512; ++n)
        if (szName && std::strcmp(szName, g_aszLevels[n]) == 0)
            return n;
    return -1;
}

// The best level that this build has and the processor runs.
ELevel GetProcessorLevel()
{
#ifdef SKRIB_X86_KERNELS
    // Makes the processor data ready even when a static initializer gets here before the runtime's
    // own constructors have run.
    __builtin_cpu_init();
    if (HasAvx512Set())
        return LEVEL_AVX512;
    if (HasAvx2Set())
        return LEVEL_AVX2;
#endif
    return LEVEL_NONE;
}

// The kernels that take nothing.
template <class TTables>
size_t RunNoKernel(const TTables&, const uint8_t*, size_t, uint8_t*&, const uint8_t*, int64_t&) { return 0; }
size_t RunNoBKKernel(const CBKKernelTables&, const uint8_t*, size_t, uint8_t*&) { return 0; }

// The kernels of one level.
struct CKernels
{
    // The defaults are the level "none"; no pointer is ever null, so the forwarding functions call
    // without a check.
    TBlockKernel<CByteKernelTables>* m_fnByte = RunNoKernel<CByteKernelTables>;
    TBlockKernel<CUtf8KernelTables>* m_fnUtf8 = RunUtf8KernelPortable;
    TBlockKernel<CUnicodeKernelTables>* m_fnUnicode = RunNoKernel<CUnicodeKernelTables>;
    TBKKernel* m_fnBK = RunNoBKKernel;
    TScanKernel* m_fnScan = ScanCommonBytesPortable;
    TLowScanKernel* m_fnLowScan = ScanLowBytesPortable;
    size_t m_nPays = 0;
    int m_nLevel = LEVEL_NONE;

    // Does not check that the processor can run nLevel: callers must pass one no higher than the
    // ceiling.
    explicit CKernels(int nLevel) : m_nLevel(nLevel)
    {
#ifdef SKRIB_X86_KERNELS
        if (nLevel == LEVEL_AVX512)
        {
            m_fnByte = RunByteKernelAvx512;
            m_fnUtf8 = RunUtf8KernelAvx512;
            m_fnUnicode = RunUnicodeKernelAvx512;
            m_fnBK = RunBKKernelAvx512;
            m_fnScan = ScanCommonBytesAvx512;
            m_fnLowScan = HasAvx2Set() ? ScanLowBytesAvx2 : ScanLowBytesPortable;
        }
        else if (nLevel == LEVEL_AVX2)
        {
            m_fnByte = RunByteKernelAvx2;
            m_fnUtf8 = RunUtf8KernelAvx2;
            m_fnUnicode = RunUnicodeKernelAvx2;
            m_fnBK = RunBKKernelAvx2;
            m_fnScan = ScanCommonBytesAvx2;
            m_fnLowScan = ScanLowBytesAvx2;
            m_nPays = 32;
        }
#endif
    }
};

// The level chosen at the first use, which no later choice may pass, and the kernels in use.
struct CChoice
{
    // Must stay declared before m_Kernels, which is initialized from it. With an AVX-512 processor
    // and SKRIB_KERNELS=avx2 it is 1, so a later request for "avx512" (2) is refused.
    const int m_nCeiling = FindLevel(LimitKernelLevel(g_aszLevels[GetProcessorLevel()],
                                                      std::getenv("SKRIB_KERNELS")));
    CKernels m_Kernels{m_nCeiling};
};

CChoice& Choice()
{
    static CChoice s_Choice;
    return s_Choice;
}

const CKernels& Kernels() { return Choice().m_Kernels; }
} // namespace

size_t RunByteKernel(const CByteKernelTables& tables, const uint8_t* p, size_t nSize,
                     uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return Kernels().m_fnByte(tables, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunUtf8Kernel(const CUtf8KernelTables& tables, const uint8_t* p, size_t nSize,
                     uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return Kernels().m_fnUtf8(tables, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunUnicodeKernel(const CUnicodeKernelTables& tables, const uint8_t* p, size_t nSize,
                        uint8_t*& pOut, const uint8_t* pOutEnd, int64_t& nColumn)
{
    return Kernels().m_fnUnicode(tables, p, nSize, pOut, pOutEnd, nColumn);
}

size_t RunBKKernel(const CBKKernelTables& tables, const uint8_t* p, size_t nSize, uint8_t*& pOut)
{
    return Kernels().m_fnBK(tables, p, nSize, pOut);
}

size_t ScanCommonBytes(const uint8_t* p, size_t nSize, CCommonByteCounts& counts, bool& bTrailYo,
                       bool& bYo)
{
    return Kernels().m_fnScan(p, nSize, counts, bTrailYo, bYo);
}

size_t ScanLowBytes(const uint8_t* p, size_t nSize, CLowByteCounts& counts)
{
    return Kernels().m_fnLowScan(p, nSize, counts);
}

const char* GetKernelLevel() { return g_aszLevels[Kernels().m_nLevel]; }

const char* LimitKernelLevel(const char* szBest, const char* szAsked)
{
    const int nAsked = FindLevel(szAsked);
    // For best "avx2" (1), asking "none" (0) gives "none", while "avx512" (2) or an unknown name
    // (-1) gives "avx2". The result never points into szAsked, so the environment's string need
    // not outlive the call.
    return nAsked >= 0 && nAsked < FindLevel(szBest) ? g_aszLevels[nAsked] : szBest;
}

bool SelectKernelLevel(const char* szLevel)
{
    const int nLevel = FindLevel(szLevel);
    if (nLevel < 0 || nLevel > Choice().m_nCeiling)
        return false;
    // Replaces every pointer, the level and m_nPays together, without a lock: no other thread may
    // be calling a kernel meanwhile.
    Choice().m_Kernels = CKernels(nLevel);
    return true;
}

size_t GetKernelPays() { return Kernels().m_nPays; }

// Looking at one pointer is enough, as the constructor switches the vector kernels together.
bool HasVectorKernels() { return Kernels().m_fnByte != RunNoKernel<CByteKernelTables>; }

bool HasUtf8Kernel() { return Kernels().m_fnUtf8 != RunNoKernel<CUtf8KernelTables>; }

bool HasBKKernel() { return Kernels().m_fnBK != RunNoBKKernel; }
