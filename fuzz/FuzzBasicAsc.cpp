// fuzz/FuzzBasicAsc.cpp: libFuzzer target: a BASIC ASC file set (CBKASCFile) through
// ConvertToWin and ConvertToEdasp. The input is cut into the files of the set "set.ASC":
//
//  byte 0        byte % 18 is the width given to SetTab (0, 1 and 17 keep the reader's own 8)
//  byte 1        below F0: the header file is the 6 bytes a writer makes, EE 3D 02 00 00 00;
//                F0..FF: it is the next byte - F0 bytes of the input (0..15)
//  then, until the input ends, one record per chunk file "set.ASC #000.bin", #001, ...:
//    control c   c & 80: the file is the bytes taken alone (their first four are its words);
//                        otherwise the words EE 3D 00 01 (15854, 256) go in front of them
//                c & 40: the count taken is the next byte, plus 256 when c & 20;
//                        otherwise 256 (260 with c & 80)
//    bytes       that many bytes of the input, or what is left of it
//
// So most inputs are a valid header and chunks of 256 data bytes, and any header, chunk head,
// short or long chunk is one control byte away.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BKOutputCheck.h"
#include "FuzzConvert.h"
#include "FuzzDir.h"
#include "streams/BKASCFile.h"
#include "support/AscSetBytes.h"

namespace {
constexpr uint8_t RAW_HEADER = 0xF0;
constexpr uint8_t RAW_CHUNK = 0x80;
constexpr uint8_t COUNTED = 0x40;
constexpr uint8_t LONG_COUNT = 0x20;

class CInput
{
public:
    CInput(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    bool IsEmpty() const { return m_nPos >= m_nSize; }
    uint8_t Byte() { return IsEmpty() ? 0 : m_pData[m_nPos++]; }
    std::string Take(size_t n)
    {
        const size_t nTaken = std::min(n, m_nSize - m_nPos);
        std::string str(reinterpret_cast<const char*>(m_pData + m_nPos), nTaken);
        m_nPos += nTaken;
        return str;
    }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

std::string ChunkFile(CInput& in)
{
    const uint8_t c = in.Byte();
    const bool bRaw = (c & RAW_CHUNK) != 0;
    size_t nCount = bRaw ? ASC_CHUNK_DATA + g_strAscChunkHead.size() : ASC_CHUNK_DATA;
    if (c & COUNTED)
        nCount = in.Byte() + ((c & LONG_COUNT) ? ASC_CHUNK_DATA : 0);
    return bRaw ? in.Take(nCount) : AscChunk(in.Take(nCount));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    CInput in(pData, nSize);
    const int nTab = in.Byte() % 18;
    const uint8_t nHeader = in.Byte();
    const std::string strBase = FuzzPath("set.ASC");
    std::vector<std::string> files{strBase + ".bin"};
    WriteBytes(files[0], nHeader < RAW_HEADER ? g_strAscHeader : in.Take(nHeader - RAW_HEADER));
    while (!in.IsEmpty())
    {
        files.push_back(AscChunkName(strBase, static_cast<int>(files.size()) - 1));
        WriteBytes(files.back(), ChunkFile(in));
    }
    for (int k = static_cast<int>(files.size()) - 1; FileExists(AscChunkName(strBase, k)); ++k)
        RemoveFile(AscChunkName(strBase, k));   // left over from a longer input
    auto makeReader = [&files, nTab]
    {
        std::unique_ptr<CBaseFile> p(new CBKASCFile(files[0]));
        p->SetTab(nTab);
        return p;
    };
    FuzzConvert({SOURCE_BASIC_ASC, makeReader, files});
    return 0;
}
