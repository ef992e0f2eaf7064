// simd/Kernels.cpp: the choice of the block path's kernels (VectorKernelsX86.h) at run
// time, and the calls through it.
#include "simd/Kernels.h"

#include <cstddef>
#include <cstring>

#include "simd/KernelsX86.h"

namespace {
size_t RunNoBKKernel(const CBKKernelTables&, const uint8_t*, size_t, uint8_t*&) { return 0; }

// A kernel's signature, for each kind of tables.
template <class TTables>
using FKernel = size_t (*)(const TTables&, const uint8_t*, size_t, uint8_t*&, const uint8_t*, int64_t&);

// No kernel: takes nothing.
template <class TTables>
size_t RunNoKernel(const TTables&, const uint8_t*, size_t, uint8_t*&, const uint8_t*, int64_t&) { return 0; }

struct CKernels
{
    FKernel<CByteKernelTables> m_fnByte = RunNoKernel<CByteKernelTables>;
    FKernel<CUtf8KernelTables> m_fnUtf8 = RunNoKernel<CUtf8KernelTables>;
    FKernel<CUnicodeKernelTables> m_fnUnicode = RunNoKernel<CUnicodeKernelTables>;
    size_t (*m_fnBK)(const CBKKernelTables&, const uint8_t*, size_t, uint8_t*&) = RunNoBKKernel;
    const char* m_szName = "none";
    size_t m_nPays = 0;
    CKernels()
    {
        if (!Select("avx512"))
            Select("avx2");
    }
    bool Select(const char* szName)
    {
        if (std::strcmp(szName, "none") == 0)
        {
            *this = CKernels(nullptr);
            return true;
        }
#ifdef SKRIB_X86_KERNELS
        __builtin_cpu_init();
        if (std::strcmp(szName, "avx512") == 0 && __builtin_cpu_supports("avx512f")
            && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi")
            && __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2")
            && __builtin_cpu_supports("popcnt"))
        {
            m_fnByte = RunByteKernelAvx512;
            m_fnUtf8 = RunUtf8KernelAvx512;
            m_fnUnicode = RunUnicodeKernelAvx512;
            m_fnBK = RunBKKernelAvx512;
            m_szName = "avx512";
            m_nPays = 0;
            return true;
        }
        if (std::strcmp(szName, "avx2") == 0 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
        {
            m_fnByte = RunByteKernelAvx2;
            m_fnUtf8 = RunUtf8KernelAvx2;
            m_fnUnicode = RunNoKernel<CUnicodeKernelTables>;
            m_fnBK = RunNoBKKernel;
            m_szName = "avx2";
            m_nPays = 32;
            return true;
        }
#endif
        return false;
    }

private:
    explicit CKernels(std::nullptr_t) {}
};

CKernels& Kernels()
{
    static CKernels s_Kernels;
    return s_Kernels;
}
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

const char* GetVectorKernelName() { return Kernels().m_szName; }

size_t GetKernelPays() { return Kernels().m_nPays; }

bool HasVectorKernels() { return Kernels().m_fnByte != RunNoKernel<CByteKernelTables>; }

bool HasBKKernel() { return Kernels().m_fnBK != RunNoBKKernel; }

bool SelectVectorKernels(const char* szName) { return Kernels().Select(szName); }
