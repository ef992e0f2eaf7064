// tests/convert/BufferEdgeTest.cpp: converters over the edge of their streams' buffers, and
// the loops that run on the streams' own classes against the same loops through CBaseFile.
#include <gtest/gtest.h>

#include "convert/Converters.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/ConvertHarness.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
constexpr size_t BUFFER = 128 * 1024;   // the bytes a stream reads in one go

// The Vortex look-ahead reads the start of the next line and seeks back. Lines of letters end
// soft; "end." ends hard, as the next line is indented deeper. Its CR LF is placed around the
// end of the reader's first buffer, so that the look-ahead crosses into the second.
class VortexAtBufferEndTest : public testing::TestWithParam<int> {};

TEST_P(VortexAtBufferEndTest, LookAheadAcrossTheRefillKeepsTheText)
{
    const std::string strLine = "abcdefghij\r\n";
    const size_t nEnd = BUFFER + static_cast<size_t>(GetParam());   // where the CR stands
    std::string strIn, strOut;
    while (strIn.size() + strLine.size() + 4 <= nEnd)
    {
        strIn += strLine;
        strOut += "abcdefghij\0"s;
    }
    const std::string strFill(nEnd - 4 - strIn.size(), 'x');   // no blank: one word
    strIn += strFill + "end.\r\n    Next line.";
    strOut += strFill + "end.\n\x04" "Next\x01" "line.";
    ASSERT_EQ(strIn.find("\r\n    "), nEnd);
    EXPECT_EQ(ConvertInTempDir(ConvertToVortex, MakeWinStream(ENC_WIN1251), MakeBKWriter(), strIn),
              strOut);
}

INSTANTIATE_TEST_SUITE_P(BufferEdge, VortexAtBufferEndTest, testing::Range(-6, 6));

// Passes every call on to the stream it wraps, so that a converter sees neither a CWinFile nor
// a CBKFile and runs its loop through the virtual interface.
class CForwardingStream : public CBaseFile
{
public:
    explicit CForwardingStream(std::unique_ptr<CBaseFile> pInner)
        : CBaseFile(pInner->GetFileName()), m_pInner(std::move(pInner))
    {
        m_nRunFormat = m_pInner->GetRunFormat();
    }
    int GetTab() const override { return m_pInner->GetTab(); }
    void SetTab(int n) override { m_pInner->SetTab(n); }
    bool Open(bool bWrite) override { return m_pInner->Open(bWrite); }
    void Close() override { m_pInner->Close(); }
    uint16_t ReadChar() override { return m_pInner->ReadChar(); }
    uint8_t ReadByte() override { return m_pInner->ReadByte(); }
    uint16_t ReadWord() override { return m_pInner->ReadWord(); }
    bool WriteChar(uint16_t ch) override { return m_pInner->WriteChar(ch); }
    bool WriteByte(unsigned b) override { return m_pInner->WriteByte(b); }
    int64_t Tell() override { return m_pInner->Tell(); }
    int Seek(int64_t nOffset, int nOrigin) override { return m_pInner->Seek(nOffset, nOrigin); }
    bool IsEOF() override { return m_pInner->IsEOF(); }

private:
    std::unique_ptr<CBaseFile> m_pInner;
};

CStreamMaker Forwarded(CStreamMaker make)
{
    return [make](const std::string& strPath)
    { return std::unique_ptr<CBaseFile>(new CForwardingStream(make(strPath))); };
}

struct CLoopCase
{
    const char* szName;
    CConverter fnConvert;
    CStreamMaker makeReader;
    CStreamMaker makeWriter;
    std::string strIn;
};

void PrintTo(const CLoopCase& c, std::ostream* os) { *os << c.szName; }

// Blank runs, tabs, every kind of line end, control codes, letters of the BK set and beyond it.
const std::string g_strWinText =
    "\t\xCF\xF0\xE8\xE2\xE5\xF2,  \xEC\xE8\xF0!\r\n   a\tb\r\rc\n\nd.\r\n      e\x1B\x0C" "f \r\n";
const std::string g_strUtf8Text =
    "\t\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x80\x94 \xF0\x9F\x98\x80\xC3\xA9  x\r\n  y.\n\n    z\x01";
const std::string g_strBKText =   // Vortex bytes: runs, soft and hard line ends, BK letters
    "\x04" "ab\x01\x01" "cd\0\x02" "ef.\n\n\x08\x08\x03" "\xF0\xF2\xE9\x7F\x09" "g"s;

const CLoopCase g_LoopCases[] =   // {name, converter, reader, writer, input}
{
    {"WinToUtf8",     ConvertToWin,    MakeWinStream(ENC_WIN1251), MakeWinStream(ENC_UTF8),    g_strWinText},
    {"Utf8ToWin",     ConvertToWin,    MakeWinStream(ENC_UTF8),    MakeWinStream(ENC_WIN1251), g_strUtf8Text},
    {"Utf8ToUtf16",   ConvertToWin,    MakeWinStream(ENC_UTF8),    MakeWinStream(ENC_UTF16LE), g_strUtf8Text},
    {"VortexToKoi8",  ConvertToWin,    MakeBKReader(RUN_VORTEX),   MakeWinStream(ENC_BK_SET),   g_strBKText},
    {"WinToEdasp",    ConvertToEdasp,  MakeWinStream(ENC_WIN1251), MakeBKWriter(),             g_strWinText},
    {"EdaspToEdasp",  ConvertToEdasp,  MakeBKReader(RUN_EDASP),    MakeBKWriter(),             g_strBKText},
    {"Utf8ToVortex",  ConvertToVortex, MakeWinStream(ENC_UTF8),    MakeBKWriter(),             g_strUtf8Text},
    {"VortexToVortex", ConvertToVortex, MakeBKReader(RUN_VORTEX),  MakeBKWriter(),             g_strBKText},
    {"WinToVortex",   ConvertToVortex, MakeWinStream(ENC_WIN1251), MakeBKWriter(),             g_strWinText},
};

class TypedLoopTest : public testing::TestWithParam<CLoopCase> {};

// Each stream wrapped or not: the loop on the streams' own classes, on one of them, and
// through the virtual interface alone must write the same bytes.
TEST_P(TypedLoopTest, SameBytesAsThroughTheVirtualInterface)
{
    const CLoopCase& c = GetParam();
    testing::internal::CaptureStdout();
    const std::string strTyped = ConvertInTempDir(c.fnConvert, c.makeReader, c.makeWriter, c.strIn);
    const std::string strVirtual = ConvertInTempDir(c.fnConvert, Forwarded(c.makeReader),
                                                    Forwarded(c.makeWriter), c.strIn);
    const std::string strReader = ConvertInTempDir(c.fnConvert, c.makeReader,
                                                   Forwarded(c.makeWriter), c.strIn);
    const std::string strWriter = ConvertInTempDir(c.fnConvert, Forwarded(c.makeReader),
                                                   c.makeWriter, c.strIn);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(strTyped.empty());
    EXPECT_EQ(strVirtual, strTyped);
    EXPECT_EQ(strReader, strTyped);
    EXPECT_EQ(strWriter, strTyped);
}

INSTANTIATE_TEST_SUITE_P(BufferEdge, TypedLoopTest, testing::ValuesIn(g_LoopCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
