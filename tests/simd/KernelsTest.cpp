// tests/simd/KernelsTest.cpp: the block path's vector kernels against the per-code rules
// they stand in for. Whatever a kernel takes must be written exactly as the block path's own
// loop writes it (a character through the tables, 13 as nothing, 10 as the writer's line end),
// end on a whole character, leave the column the rules give, and write nothing past its room.
// It must take the bulk of a text that is all plain. Every kernel this processor has is tried;
// and the one choice of their level, which SKRIB_KERNELS only lowers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "charset/BKCharset.h"
#include "charset/CodePage.h"
#include "convert/BlockCodecs.h"
#include "convert/WinBlockCopy.h"
#include "simd/Kernels.h"
#include "support/Random.h"

namespace {
std::vector<std::string> KernelNames()
{
    std::vector<std::string> names;
    const std::string strDefault = GetKernelLevel();
    for (const char* szName : {"avx512", "avx2"})
        if (SelectKernelLevel(szName))
            names.push_back(szName);
    SelectKernelLevel(strDefault.c_str());
    names.push_back("none");   // the plain C++ kernels, and those that take nothing there
    return names;
}

// A test over every kernel this processor has and a table of cases: the kernels in use are
// chosen again when it ends.
template <class TCase>
class KernelChoiceTest : public testing::TestWithParam<std::tuple<std::string, TCase>>
{
protected:
    void SetUp() override { m_strDefault = GetKernelLevel(); }
    void TearDown() override { SelectKernelLevel(m_strDefault.c_str()); }
    std::string m_strDefault;
};

const CLineEnd g_CrLf8{{13, 10}, 2}, g_Lf8{{10}, 1};
const CLineEnd g_CrLf16{{13, 0, 10, 0}, 4}, g_Lf16{{10, 0}, 2};

// A kernel's output must not reach past nWidth bytes an input byte (two, or four where an LF
// becomes CR LF in UTF-16LE) and the 64 bytes a step may store beyond: what lies further keeps
// this value.
constexpr uint8_t GUARD = 0xEE;

// Runs the kernel over the bytes, with a guarded output; returns the bytes taken, and the bytes
// written through strOut.
template <class TRun>
size_t RunGuarded(TRun run, const std::string& strIn, std::string& strOut, size_t nWidth = 2)
{
    std::vector<uint8_t> out(nWidth * strIn.size() + 64 + 256, GUARD);
    uint8_t* pOut = out.data();
    const size_t nTaken = run(reinterpret_cast<const uint8_t*>(strIn.data()), strIn.size(), pOut);
    strOut.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(pOut - out.data()));
    for (size_t i = nWidth * strIn.size() + 64; i < out.size(); ++i)
        if (out[i] != GUARD)
        {
            ADD_FAILURE() << "written past the room at " << i;
            break;
        }
    return nTaken;
}

// What the per-code rules write for the first nTaken codes; false when one of them is a code that
// no kernel may take (a control code but 0, 10 and 13, and the run code 1 between two
// characters, a run of one blank).
template <class TEncoder>
bool RulesWrite(const std::vector<uint16_t>& codes, const TEncoder& encoder, const CLineEnd& lineEnd,
                std::string& strOut, int64_t& nColumn)
{
    for (size_t i = 0; i < codes.size(); ++i)
    {
        const uint16_t u = codes[i];
        uint8_t aBytes[8];
        uint8_t* p = aBytes;
        if (u == 13)
            continue;
        if (u == 10 || u == 0)
        {
            lineEnd.Put(p);
            nColumn = 0;
        }
        else if (u == 1 && i > 0 && i + 1 < codes.size() && codes[i - 1] >= 32 && codes[i + 1] >= 32)
        {
            encoder.Put(' ', p);
            ++nColumn;
        }
        else if (u >= 32)
        {
            encoder.Put(u, p);
            ++nColumn;
        }
        else
            return false;
        strOut.append(reinterpret_cast<const char*>(aBytes), static_cast<size_t>(p - aBytes));
    }
    return true;
}

// The codes of the first nTaken bytes as the block path's decoder reads them; false when they
// end inside a character.
template <class TDecoder>
bool DecodeTaken(const std::string& strIn, size_t nTaken, std::vector<uint16_t>& codes)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(strIn.data());
    const uint8_t* const pEnd = p + nTaken;
    for (uint16_t u; p < pEnd; codes.push_back(u))
        if (!TDecoder{}.Next(p, pEnd, u))
            return false;
    return true;
}

// ---- Single-byte readers: every reader table into every writer ----

struct CByteCase
{
    const char* szName;
    const uint16_t* (*fnReader)();
    int nWriter;     // 0: UTF-8, 1: UTF-16LE, 2: code page 866, 3: code page 1251, 4: the BK set
    bool bLf;        // the writer stores a line end as LF
};

const uint16_t* Reader1251() { return CCodePage::Get1251().GetToUnicodeTable(); }
const uint16_t* Reader866() { return CCodePage::Get866().GetToUnicodeTable(); }
const uint16_t* ReaderKoi8r() { return CCodePage::GetKoi8r().GetToUnicodeTable(); }
const uint16_t* ReaderBK() { return g_BKConversion.GetToUnicodeTable(); }

const CByteCase g_ByteCases[] =
{
    {"Cp1251ToUtf8", Reader1251, 0, false},   {"Cp1251ToUtf8Lf", Reader1251, 0, true},
    {"Cp866ToUtf8", Reader866, 0, false},     {"Koi8rToUtf8", ReaderKoi8r, 0, false},
    {"BKToUtf8", ReaderBK, 0, false},         {"Cp1251ToUtf16", Reader1251, 1, false},
    {"Cp1251ToUtf16Lf", Reader1251, 1, true}, {"Koi8rToUtf16", ReaderKoi8r, 1, false},
    {"Cp1251To866", Reader1251, 2, false},    {"Cp866To1251Lf", Reader866, 3, true},
    {"Koi8rToBK", ReaderKoi8r, 4, true},      {"BKTo1251", ReaderBK, 3, false},
};

// A text of letters, signs and line ends; with bDisrupt, now and then what a kernel must stop
// at. aPlainHigh: the bytes 80..FF to draw from; strLineEnd: the line end to put.
std::string ByteText(CRandom& random, size_t nLength, bool bDisrupt, const std::vector<uint8_t>& aPlainHigh,
                     const std::string& strLineEnd)
{
    static const char* const s_Rare[] = {"\r\n", "\n", "\r", "\t", "\x01", "\x08\x08", "\x7f", "\x1a", "\x0b",
                                         "\x01\x01", "\x02\x01", "\x01\x08"};
    std::string str;
    while (str.size() < nLength)
    {
        const uint32_t n = random.Next(100);
        if (bDisrupt && n < 4)
            str += s_Rare[random.Next(sizeof(s_Rare) / sizeof(s_Rare[0]))];
        else if (bDisrupt && n < 10)
            str.push_back(static_cast<char>(0x80 + random.Next(128)));
        else if (n < 60 && !aPlainHigh.empty())
            str.push_back(static_cast<char>(aPlainHigh[random.Next(static_cast<uint32_t>(aPlainHigh.size()))]));
        else if (n < 62)
            str += strLineEnd;
        else if (bDisrupt && n < 70)
            str.push_back('\x01');            // a BK editor's single blank
        else if (bDisrupt && n < 72)
            str.push_back('\0');              // a Vortex file's soft line end
        else
            str.push_back(static_cast<char>(0x20 + random.Next(0x5F)));
    }
    return str;
}

template <class TEncoder>
void CheckByteKernel(const CByteCase& c, const TEncoder& encoder, const CLineEnd& lineEnd)
{
    const uint16_t* pReader = c.fnReader();
    const CByteTranscoder table(pReader, encoder);
    const CByteKernelTables tables = MakeByteKernelTables(table, pReader, encoder, lineEnd);
    // Fault: a byte of three UTF-8 bytes (1251's dash) turned the kernel off for the whole text,
    // where it must only stop the kernel at that byte.
    EXPECT_NE(tables.m_nOutput, CByteKernelTables::OUT_NONE) << c.szName << ": the kernel is off";
    // What the kernel is for: high bytes that take two bytes in UTF-8 (any in the others), the
    // writer's own line end.
    std::vector<uint8_t> aPlainHigh;
    for (int b = 0x80; b < 0x100; ++b)
        if (table.m_aEntry[b] >> 24 == (KernelOutput(encoder) == CByteKernelTables::OUT_BYTE ? 1u : 2u))
            aPlainHigh.push_back(static_cast<uint8_t>(b));
    const std::string strLineEnd = lineEnd.m_nSize == (KernelOutput(encoder) == CByteKernelTables::OUT_UTF16 ? 4 : 2) ? "\r\n" : "\n";
    CRandom random(17);
    size_t nTakenAll = 0, nOffered = 0;
    for (int nText = 0; nText < 3000; ++nText)
    {
        const bool bDisrupt = nText % 3 != 0;
        const std::string strIn = ByteText(random, random.Next(300), bDisrupt, aPlainHigh, strLineEnd);
        int64_t nColumn = nText % 7, nWant = nColumn;
        std::string strOut;
        const size_t nTaken = RunGuarded([&](const uint8_t* p, size_t n, uint8_t*& pOut)
                                         { return RunByteKernel(tables, p, n, pOut, pOut + 2 * n + 64 + 256, nColumn); },
                                         strIn, strOut);
        ASSERT_LE(nTaken, strIn.size());
        std::vector<uint16_t> codes;
        for (size_t i = 0; i < nTaken; ++i)
            codes.push_back(pReader[static_cast<uint8_t>(strIn[i])]);
        std::string strWant;
        ASSERT_TRUE(RulesWrite(codes, encoder, lineEnd, strWant, nWant))
            << c.szName << ", text " << nText << ": took a control code";
        ASSERT_EQ(strOut, strWant) << c.szName << ", text " << nText;
        ASSERT_EQ(nColumn, nWant) << c.szName << ", text " << nText;
        if (!bDisrupt)
        {
            nTakenAll += nTaken;
            nOffered += strIn.size();
        }
    }
    if (tables.m_nOutput != CByteKernelTables::OUT_NONE && HasVectorKernels())
    {
        EXPECT_GT(nTakenAll, nOffered / 2) << c.szName << ": the kernel takes too little of plain text";
    }
}

using ByteKernelTest = KernelChoiceTest<CByteCase>;

TEST_P(ByteKernelTest, WritesWhatTheRulesWrite)
{
    ASSERT_TRUE(SelectKernelLevel(std::get<0>(GetParam()).c_str()));
    const CByteCase& c = std::get<1>(GetParam());
    switch (c.nWriter)
    {
    case 0: CheckByteKernel(c, CUtf8Encoder{}, c.bLf ? g_Lf8 : g_CrLf8); break;
    case 1: CheckByteKernel(c, CUtf16Encoder{}, c.bLf ? g_Lf16 : g_CrLf16); break;
    case 2: CheckByteKernel(c, CByteEncoder{CCodePage::Get866().GetFromUnicodeTable(), '?'}, c.bLf ? g_Lf8 : g_CrLf8); break;
    case 3: CheckByteKernel(c, CByteEncoder{CCodePage::Get1251().GetFromUnicodeTable(), '?'}, c.bLf ? g_Lf8 : g_CrLf8); break;
    default: CheckByteKernel(c, CByteEncoder{g_BKConversion.GetToBKTable(), ' '}, CLineEnd{{g_BKConversion.GetToBKTable()[10]}, 1}); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ByteKernelTest,
                         testing::Combine(testing::ValuesIn(KernelNames()), testing::ValuesIn(g_ByteCases)),
                         [](const auto& info)
                         { return std::get<0>(info.param) + "_" + std::get<1>(info.param).szName; });

// ---- UTF-8 into a writer of one byte per character ----

std::string Utf8Text(CRandom& random, size_t nLength, bool bDisrupt, const std::string& strLineEnd)
{
    static const char* const s_Rare[] =
    {
        "\r\n", "\n", "\r", "\t", "\x01", "\x7f", "\xc2\xab", "\xe2\x80\x94", "\xf0\x9f\x98\x80",
        "\xd0", "\x80", "\xff", "\xd1\xd0\x90", "\xc3\xa9", "\xed\xa0\x80",
        "\xd1\xa2", "\xd0\x81", "\xd0\x86",       // letters some writers lack: the kernel stops
    };
    std::string str;
    while (str.size() < nLength)
    {
        const uint32_t n = random.Next(100);
        if (bDisrupt && n < 4)
            str += s_Rare[random.Next(sizeof(s_Rare) / sizeof(s_Rare[0]))];
        else if (n < 55)                // А..я, U+0410..U+044F, which every writer holds
        {
            const uint32_t nLetter = 0x10 + random.Next(64);
            str.push_back(static_cast<char>(0xD0 + (nLetter >> 6)));
            str.push_back(static_cast<char>(0x80 + (nLetter & 0x3F)));
        }
        else if (n < 57)
            str += strLineEnd;
        else
            str.push_back(static_cast<char>(0x20 + random.Next(0x5F)));
    }
    return str;
}

struct CUtf8Case
{
    const char* szName;
    const uint8_t* (*fnWriter)();
    bool bLf;
};

const uint8_t* Writer1251() { return CCodePage::Get1251().GetFromUnicodeTable(); }
const uint8_t* Writer866() { return CCodePage::Get866().GetFromUnicodeTable(); }
const uint8_t* WriterKoi8r() { return CCodePage::GetKoi8r().GetFromUnicodeTable(); }
const uint8_t* WriterBK() { return g_BKConversion.GetToBKTable(); }

const CUtf8Case g_Utf8Cases[] =
{
    {"Utf8To1251", Writer1251, false}, {"Utf8To1251Lf", Writer1251, true}, {"Utf8To866", Writer866, false},
    {"Utf8ToKoi8r", WriterKoi8r, false}, {"Utf8ToBK", WriterBK, true},
};

using Utf8KernelTest = KernelChoiceTest<CUtf8Case>;

TEST_P(Utf8KernelTest, WritesWhatTheRulesWrite)
{
    ASSERT_TRUE(SelectKernelLevel(std::get<0>(GetParam()).c_str()));
    const CUtf8Case& c = std::get<1>(GetParam());
    const CByteEncoder encoder{c.fnWriter(), c.fnWriter == WriterBK ? uint8_t(' ') : uint8_t('?')};
    const CLineEnd lineEnd = c.bLf ? CLineEnd{{encoder.m_pTable[10]}, 1} : g_CrLf8;
    const CUtf8KernelTables tables = MakeUtf8KernelTables(encoder, lineEnd);
    CRandom random(29);
    size_t nTakenAll = 0, nOffered = 0;
    for (int nText = 0; nText < 3000; ++nText)
    {
        const bool bDisrupt = nText % 3 != 0;
        const std::string strIn = Utf8Text(random, random.Next(300), bDisrupt, c.bLf ? "\n" : "\r\n");
        int64_t nColumn = nText % 5, nWant = nColumn;
        std::string strOut;
        const size_t nTaken = RunGuarded([&](const uint8_t* p, size_t n, uint8_t*& pOut)
                                         { return RunUtf8Kernel(tables, p, n, pOut, pOut + 2 * n + 64 + 256, nColumn); },
                                         strIn, strOut);
        ASSERT_LE(nTaken, strIn.size());
        // The bytes taken must be whole characters that the block path's decoder reads too.
        std::vector<uint16_t> codes;
        ASSERT_TRUE(DecodeTaken<CUtf8Decoder>(strIn, nTaken, codes)) << c.szName << ", text " << nText << ": a character cut";
        std::string strWant;
        ASSERT_TRUE(RulesWrite(codes, encoder, lineEnd, strWant, nWant))
            << c.szName << ", text " << nText << ": took a control code";
        ASSERT_EQ(strOut, strWant) << c.szName << ", text " << nText;
        ASSERT_EQ(nColumn, nWant) << c.szName << ", text " << nText;
        if (!bDisrupt)
        {
            nTakenAll += nTaken;
            nOffered += strIn.size();
        }
    }
    if (tables.m_bOn && HasUtf8Kernel())
    {
        EXPECT_GT(nTakenAll, nOffered / 2) << c.szName << ": the kernel takes too little of plain text";
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Utf8KernelTest,
                         testing::Combine(testing::ValuesIn(KernelNames()), testing::ValuesIn(g_Utf8Cases)),
                         [](const auto& info)
                         { return std::get<0>(info.param) + "_" + std::get<1>(info.param).szName; });

// ---- UTF-16LE into UTF-8, UTF-8 into UTF-16LE ----

// Code units: Cyrillic and other letters of up to two UTF-8 bytes, ASCII, line ends, and with
// bDisrupt now and then what the kernels stop at (controls, DEL, three-byte characters,
// surrogates, a mark).
std::vector<uint16_t> UnicodeUnits(CRandom& random, size_t nLength, bool bDisrupt, bool bCrLf)
{
    static const uint16_t s_Rare[] = {13, 10, 9, 1, 0, 0x7F, 0x800, 0x2014, 0xD83D, 0xDE00, 0xDC00, 0xFEFF, 0xFFFD};
    std::vector<uint16_t> units;
    while (units.size() < nLength)
    {
        const uint32_t n = random.Next(100);
        if (bDisrupt && n < 4)
            units.push_back(s_Rare[random.Next(sizeof(s_Rare) / sizeof(s_Rare[0]))]);
        else if (n < 50)
            units.push_back(static_cast<uint16_t>(0x410 + random.Next(0x40)));
        else if (n < 55)
            units.push_back(static_cast<uint16_t>(0x80 + random.Next(0x780)));
        else if (n < 57)
        {
            if (bCrLf && n < 56)
                units.push_back(13);
            units.push_back(10);          // and now and then an LF alone, which a CR LF writer widens
        }
        else
            units.push_back(static_cast<uint16_t>(0x20 + random.Next(0x5F)));
    }
    return units;
}

std::string Utf16Bytes(const std::vector<uint16_t>& units)
{
    std::string str;
    for (const uint16_t u : units)
    {
        str.push_back(static_cast<char>(u & 0xFF));
        str.push_back(static_cast<char>(u >> 8));
    }
    return str;
}

std::string Utf8Bytes(const std::vector<uint16_t>& units)
{
    std::string str;
    for (const uint16_t u : units)
    {
        uint8_t aBytes[4];
        uint8_t* p = aBytes;
        if ((u & 0xF800) == 0xD800)
            *p++ = 0xED, *p++ = static_cast<uint8_t>(0x80 | (u >> 6 & 0x3F)), *p++ = static_cast<uint8_t>(0x80 | (u & 0x3F));
        else
            CUtf8Encoder{}.Put(u, p);
        str.append(reinterpret_cast<const char*>(aBytes), static_cast<size_t>(p - aBytes));
    }
    return str;
}

struct CUnicodeCase
{
    const char* szName;
    bool bFromUtf16;
    bool bLf;
};

const CUnicodeCase g_UnicodeCases[] =
{
    {"Utf16ToUtf8", true, false}, {"Utf16ToUtf8Lf", true, true},
    {"Utf8ToUtf16", false, false}, {"Utf8ToUtf16Lf", false, true},
};

using UnicodeKernelTest = KernelChoiceTest<CUnicodeCase>;

template <class TDecoder, class TEncoder>
void CheckUnicodeKernel(const CUnicodeCase& c, const TEncoder& encoder, const CLineEnd& lineEnd)
{
    const CUnicodeKernelTables tables = MakeUnicodeKernelTables<TDecoder, TEncoder>(lineEnd);
    ASSERT_NE(tables.m_nMode, CUnicodeKernelTables::OFF);
    CRandom random(41);
    size_t nTakenAll = 0, nOffered = 0;
    for (int nText = 0; nText < 3000; ++nText)
    {
        const bool bDisrupt = nText % 3 != 0;
        const std::vector<uint16_t> units = UnicodeUnits(random, random.Next(200), bDisrupt, !c.bLf);
        std::string strIn = c.bFromUtf16 ? Utf16Bytes(units) : Utf8Bytes(units);
        if (bDisrupt && random.Next(8) == 0)
        {
            // A stray byte: a lead without its second byte in UTF-8, half a unit in UTF-16LE.
            const size_t nAt = random.Next(static_cast<uint32_t>(strIn.size() + 1));
            strIn.insert(nAt, 1, c.bFromUtf16 ? 'x' : '\xd0');
        }
        int64_t nColumn = nText % 5, nWant = nColumn;
        std::string strOut;
        const size_t nTaken = RunGuarded([&](const uint8_t* p, size_t n, uint8_t*& pOut)
                                         { return RunUnicodeKernel(tables, p, n, pOut, pOut + 4 * n + 64 + 256, nColumn); },
                                         strIn, strOut, 4);
        ASSERT_LE(nTaken, strIn.size());
        // The bytes taken must be whole characters that the block path's decoder reads too.
        std::vector<uint16_t> codes;
        ASSERT_TRUE(DecodeTaken<TDecoder>(strIn, nTaken, codes)) << c.szName << ", text " << nText << ": a character cut";
        for (const uint16_t u : codes)
            ASSERT_FALSE((u & 0xF800) == 0xD800) << c.szName << ", text " << nText << ": took a surrogate";
        std::string strWant;
        ASSERT_TRUE(RulesWrite(codes, encoder, lineEnd, strWant, nWant))
            << c.szName << ", text " << nText << ": took a control code";
        ASSERT_EQ(strOut, strWant) << c.szName << ", text " << nText;
        ASSERT_EQ(nColumn, nWant) << c.szName << ", text " << nText;
        if (!bDisrupt)
        {
            nTakenAll += nTaken;
            nOffered += strIn.size();
        }
    }
    if (std::string(GetKernelLevel()) != "none")
    {
        EXPECT_GT(nTakenAll, nOffered / 2) << c.szName << ": the kernel takes too little of plain text";
    }
}

TEST_P(UnicodeKernelTest, WritesWhatTheRulesWrite)
{
    ASSERT_TRUE(SelectKernelLevel(std::get<0>(GetParam()).c_str()));
    const CUnicodeCase& c = std::get<1>(GetParam());
    if (c.bFromUtf16)
        CheckUnicodeKernel<CUtf16Decoder>(c, CUtf8Encoder{}, c.bLf ? g_Lf8 : g_CrLf8);
    else
        CheckUnicodeKernel<CUtf8Decoder>(c, CUtf16Encoder{}, c.bLf ? g_Lf16 : g_CrLf16);
}

INSTANTIATE_TEST_SUITE_P(Kernels, UnicodeKernelTest,
                         testing::Combine(testing::ValuesIn(KernelNames()), testing::ValuesIn(g_UnicodeCases)),
                         [](const auto& info)
                         { return std::get<0>(info.param) + "_" + std::get<1>(info.param).szName; });

// The Unicode kernel only for the two pairs it was made for, and only with a line end it writes.
TEST(VectorKernels, UnicodeKernelOnlyForItsPairs)
{
    EXPECT_EQ((MakeUnicodeKernelTables<CUtf16Decoder, CUtf8Encoder>(g_CrLf8).m_nMode), CUnicodeKernelTables::UTF16_TO_UTF8);
    EXPECT_EQ((MakeUnicodeKernelTables<CUtf8Decoder, CUtf16Encoder>(g_Lf16).m_nMode), CUnicodeKernelTables::UTF8_TO_UTF16);
    EXPECT_EQ((MakeUnicodeKernelTables<CUtf8Decoder, CUtf8Encoder>(g_CrLf8).m_nMode), CUnicodeKernelTables::OFF);
    EXPECT_EQ((MakeUnicodeKernelTables<CUtf16Decoder, CUtf16Encoder>(g_CrLf16).m_nMode), CUnicodeKernelTables::OFF);
    EXPECT_EQ((MakeUnicodeKernelTables<CUtf16Decoder, CUtf8Encoder>(CLineEnd{{13}, 1}).m_nMode), CUnicodeKernelTables::OFF);
}

// The detector's kernel for bytes below 80 against counting one byte at a time, at every
// level ("none" included: it has this kernel in plain C++): texts of 00, 04 and other low bytes,
// with runs of 00 of every length at the end and a byte above 7F at every place.
TEST(LowByteKernel, CountsWhatTheBytesHold)
{
    const std::string strDefault = GetKernelLevel();
    for (const char* szLevel : {"avx512", "avx2", "none"})
    {
        if (!SelectKernelLevel(szLevel))
            continue;
        CRandom random(23);
        for (int nText = 0; nText < 3000; ++nText)
        {
            std::string str;
            const size_t nLength = nText % 150;
            while (str.size() < nLength)
            {
                const uint32_t n = random.Next(10);
                str.push_back(n < 3 ? '\0' : n < 5 ? '\x04' : static_cast<char>(random.Next(0x80)));
            }
            str.append(static_cast<size_t>(random.Next(40)), '\0');   // a run of 00 at the end
            if (nText % 3 == 0 && !str.empty())                          // and a byte above 7F
                str[random.Next(static_cast<uint32_t>(str.size()))] = static_cast<char>(0x80 + random.Next(0x80));
            const uint8_t* p = reinterpret_cast<const uint8_t*>(str.data());
            CLowByteCounts counts;
            counts.m_nZeroRun = 12345;   // any value before is replaced
            const size_t nTaken = ScanLowBytes(p, str.size(), counts);
            const size_t nAbove = [&]   // the bytes before the first above 7F
            {
                size_t k = 0;
                while (k < str.size() && p[k] < 0x80)
                    ++k;
                return k;
            }();
            ASSERT_LE(nTaken, nAbove) << szLevel << ", text " << nText;
            ASSERT_EQ(nTaken % 2, 0u) << szLevel << ", text " << nText;
            EXPECT_LT(nAbove - nTaken, 64u) << szLevel << ", text " << nText;   // whole steps but the last
            CLowByteCounts want;
            for (size_t k = 0; k < nTaken; ++k)
            {
                want.m_aZero[k % 2] += p[k] == 0;
                want.m_aFour[k % 2] += p[k] == 4;
                want.m_nZeroRun = p[k] == 0 ? want.m_nZeroRun + 1 : 0;
            }
            EXPECT_EQ(counts.m_aZero[0], want.m_aZero[0]) << szLevel << ", text " << nText;
            EXPECT_EQ(counts.m_aZero[1], want.m_aZero[1]) << szLevel << ", text " << nText;
            EXPECT_EQ(counts.m_aFour[0], want.m_aFour[0]) << szLevel << ", text " << nText;
            EXPECT_EQ(counts.m_aFour[1], want.m_aFour[1]) << szLevel << ", text " << nText;
            EXPECT_EQ(counts.m_nZeroRun, want.m_nZeroRun) << szLevel << ", text " << nText;
        }
    }
    SelectKernelLevel(strDefault.c_str());
}

// Without vector kernels, none of the block path's kernels takes anything.
TEST(VectorKernels, NoneTakesNothing)
{
    const std::string strDefault = GetKernelLevel();
    ASSERT_TRUE(SelectKernelLevel("none"));
    CByteKernelTables byteTables;
    byteTables.m_nOutput = CByteKernelTables::OUT_BYTE;
    CUtf8KernelTables utf8Tables;
    utf8Tables.m_bOn = true;
    const std::string strIn(100, 'a');
    uint8_t aOut[512];
    uint8_t* pOut = aOut;
    int64_t nColumn = 0;
    EXPECT_EQ(RunByteKernel(byteTables, reinterpret_cast<const uint8_t*>(strIn.data()), strIn.size(), pOut, aOut + sizeof aOut, nColumn), 0u);
    const CUnicodeKernelTables unicodeTables{CUnicodeKernelTables::UTF8_TO_UTF16, true};
    EXPECT_EQ(RunUnicodeKernel(unicodeTables, reinterpret_cast<const uint8_t*>(strIn.data()), strIn.size(), pOut, aOut + sizeof aOut, nColumn), 0u);
    EXPECT_EQ(pOut, aOut);
    EXPECT_FALSE(HasVectorKernels());
    // The UTF-8 kernel is there in plain C++.
    EXPECT_EQ(RunUtf8Kernel(utf8Tables, reinterpret_cast<const uint8_t*>(strIn.data()), strIn.size(), pOut, aOut + sizeof aOut, nColumn), 100u);
    EXPECT_TRUE(HasUtf8Kernel());
    SelectKernelLevel(strDefault.c_str());
}

// The detector's kernels exist at every level, "none" in plain C++: each takes the bulk of a
// text of its bytes (DetectBlock tests what they count).
TEST(VectorKernels, DetectorKernelsAtEveryLevel)
{
    const std::string strDefault = GetKernelLevel();
    std::string strIn;
    while (strIn.size() < 1000)
        strIn += "Text \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 ";
    const std::string strLow(1000, '\x04');
    for (const char* szLevel : {"avx512", "avx2", "none"})
    {
        if (!SelectKernelLevel(szLevel))
            continue;
        CCommonByteCounts counts;
        bool bTrailYo = false, bYo = false;
        EXPECT_GT(ScanCommonBytes(reinterpret_cast<const uint8_t*>(strIn.data()), strIn.size(), counts, bTrailYo, bYo),
                  strIn.size() - 64) << szLevel;
        CLowByteCounts low;
        EXPECT_GT(ScanLowBytes(reinterpret_cast<const uint8_t*>(strLow.data()), strLow.size(), low), strLow.size() - 64)
            << szLevel;
    }
    SelectKernelLevel(strDefault.c_str());
}

// SKRIB_KERNELS lowers the level that the build and the processor allow and never raises it; a
// value that names no level (they are lower-case) leaves it as it is.
struct CLimitCase
{
    const char* szBest;
    const char* szAsked;          // null: SKRIB_KERNELS is not set
    const char* szLevel;
};
const CLimitCase g_LimitCases[] =
{
    {"avx512", nullptr,  "avx512"}, {"avx512", "avx2", "avx2"},   {"avx512", "none",  "none"},
    {"avx512", "avx512", "avx512"}, {"avx2",   "avx512", "avx2"}, {"none",   "avx2",  "none"},
    {"avx512", "AVX2",   "avx512"}, {"avx2",   "",     "avx2"},   {"avx512", "sse4",  "avx512"},
};
TEST(KernelLevel, EnvironmentOnlyLowersTheLevel)
{
    for (const CLimitCase& c : g_LimitCases)
        EXPECT_STREQ(LimitKernelLevel(c.szBest, c.szAsked), c.szLevel)
            << c.szBest << " asked " << (c.szAsked ? c.szAsked : "(unset)");
}

// No later choice goes above the level chosen first, nor to a name of no level.
TEST(KernelLevel, NoChoiceAboveTheFirst)
{
    const std::string strFirst = GetKernelLevel();
    EXPECT_FALSE(SelectKernelLevel("sse4"));
    EXPECT_FALSE(SelectKernelLevel(nullptr));
    ASSERT_TRUE(SelectKernelLevel("none"));
    EXPECT_STREQ(GetKernelLevel(), "none");
    if (strFirst != "avx512")
    {
        EXPECT_FALSE(SelectKernelLevel("avx512"));
    }
    if (strFirst == "none")
    {
        EXPECT_FALSE(SelectKernelLevel("avx2"));
    }
    EXPECT_TRUE(SelectKernelLevel(strFirst.c_str()));
    EXPECT_EQ(GetKernelLevel(), strFirst);
}
} // namespace
