// tests/convert/BlockPathTest.cpp: ConvertToWin's block path against its per-character path on
// the same inputs: every reader of Windows text or of a BK editor file into every Windows text
// writer and form, with the block spans cut short so that a block boundary falls on every
// position: every byte value, line-end pairs, UTF-8 sequences and UTF-16LE units, tabs and
// runs on both sides of a boundary. The bytes written must be the same.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "convert/BlockCodecs.h"
#include "convert/Converters.h"
#include "simd/Kernels.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/IconvText.h"
#include "support/Random.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
struct CReaderKind { const char* szName; bool bBK; ERunFormat nFormat; int nEncoding; };
const CReaderKind g_Readers[] =
{
    {"Cp1251", false, RUN_NONE, ENC_WIN1251}, {"Cp866", false, RUN_NONE, ENC_OEM866},
    {"Koi8BK", false, RUN_NONE, ENC_BK_SET},   {"Koi8r", false, RUN_NONE, ENC_KOI8_R},
    {"Utf8", false, RUN_NONE, ENC_UTF8},      {"Utf16", false, RUN_NONE, ENC_UTF16LE},
    {"Vortex", true, RUN_VORTEX, 0},          {"Edasp", true, RUN_EDASP, 0},
};

struct CWriterKind { const char* szName; int nEncoding; };
const CWriterKind g_Writers[] =
{
    {"Utf16", ENC_UTF16LE}, {"Utf8", ENC_UTF8}, {"Cp1251", ENC_WIN1251},
    {"Cp866", ENC_OEM866},  {"Koi8BK", ENC_BK_SET}, {"Koi8r", ENC_KOI8_R},
};

const CTextForm g_Forms[] = {{false, false, false}, {true, true, true}};
const size_t g_Spans[] = {1, 2, 3, 4, 5, 7, 16, 33, SIZE_MAX};

// Text with everything a reader meets: every byte value, line ends alone and in pairs, tabs,
// run codes, UTF-8 of every length, ill-formed and cut sequences, UTF-16LE units and
// surrogates, all in a random order.
std::string MixedBytes(uint32_t nSeed)
{
    static const char* const s_Pieces[] =
    {
        "\r\n", "\n\r", "\r", "\n", "\t", "\x01", "\x02\x01", "\x08\x08\x08\x08\x08", "  ", "\0\n",
        "\xd0\x9f\xd1\x80", "\xe2\x80\x94", "\xf0\x9f\x98\x80", "\xed\xa0\x80", "\xc0\x80", "\xd0",
        "\xe2\x82", "\xff\x41", "\x3d\xd8\x00\xde", "\x10\x04", "\x1a", "abc", "\xc1\xe5\xeb",
        "\x40\x0c", "\x0b\x0b",
    };
    CRandom random(nSeed);
    std::string str;
    while (str.size() < 400)
    {
        if (random.Next(3) == 0)
            str.push_back(static_cast<char>(random.Next(256)));
        else
        {
            const char* szPiece = s_Pieces[random.Next(sizeof(s_Pieces) / sizeof(s_Pieces[0]))];
            str.append(szPiece, szPiece[0] == 0 ? 2 : std::char_traits<char>::length(szPiece));
        }
    }
    return str;
}

class BlockPathTest : public testing::Test
{
protected:
    std::string Convert(const CReaderKind& r, const CWriterKind& w, const CTextForm& form,
                        const std::string& strIn, bool bBlocks, size_t nSpan)
    {
        BlockCopySettings() = {bBlocks, nSpan};
        WriteFileBytes(m_Dir / "in", strIn);
        {
            std::unique_ptr<CBaseFile> pReader;
            if (r.bBK)
                pReader.reset(new CBKFile(m_Dir / "in", r.nFormat));
            else
                pReader.reset(new CWinFile(m_Dir / "in", r.nEncoding));
            CWinFile writer(m_Dir / "out", w.nEncoding);
            writer.SetTextForm(form);
            testing::internal::CaptureStdout();
            ConvertToWin(pReader.get(), &writer);
            testing::internal::GetCapturedStdout();
        }
        BlockCopySettings() = {};
        return ReadFileBytes(m_Dir / "out");
    }

    void ExpectSameBytes(const std::string& strIn, const char* szWhat)
    {
        for (const CReaderKind& r : g_Readers)
            for (const CWriterKind& w : g_Writers)
                for (const CTextForm& form : g_Forms)
                {
                    const std::string strWant = Convert(r, w, form, strIn, false, SIZE_MAX);
                    for (const size_t nSpan : g_Spans)
                        ASSERT_EQ(Convert(r, w, form, strIn, true, nSpan), strWant)
                            << szWhat << ": " << r.szName << " to " << w.szName << ", unix form "
                            << form.m_bLineFeeds << ", span " << nSpan;
                }
    }

    CTempDir m_Dir;
};
} // namespace

TEST_F(BlockPathTest, EveryByteValueOnEveryBoundary)
{
    std::string str;
    for (int b = 0; b < 256; ++b)
        str += "x" + std::string(1, static_cast<char>(b));
    ExpectSameBytes(str, "all byte values");
}

TEST_F(BlockPathTest, MixedTextsOfEveryKind)
{
    for (uint32_t nSeed = 1; nSeed <= 12; ++nSeed)
        ExpectSameBytes(MixedBytes(nSeed), ("mixed text " + std::to_string(nSeed)).c_str());
}

// Tabs after runs of every length and after multi-byte characters: the column the block path
// keeps must be the one the per-character path counts.
TEST_F(BlockPathTest, TabsAfterRunsAndWideCharacters)
{
    ExpectSameBytes("a\x02\x01\tb\xd0\x9f\t\xf0\x9f\x98\x80\tc\r\n\x08\x08\x08\x08\x08\tx\x03\t\t", "tabs");
}

// Long stretches of control codes that write more than a plain character: tabs (4 spaces at the
// readers' stops), blank runs (585 spaces for four codes 1, 4680 for four codes 8), line ends as
// CR LF; each stretch writes more than the writer's buffer, so that the room a span reserves is
// used up by them alone.
TEST_F(BlockPathTest, LongStretchesOfWideningControls)
{
    const struct { std::string strUnit; size_t nSize; } stretches[] =
    {
        {"\t", 200 * 1024}, {"\n", 200 * 1024}, {"ab\t", 200 * 1024}, {"\x01", 8 * 1024},
        {"\x08", 1024}, {"\x08\x08\x08\x08\x05", 1024}, {"a\x08\x08\t", 2048},
    };
    for (const auto& stretch : stretches)
    {
        std::string str = "\xd0\x9f";
        while (str.size() < stretch.nSize)
            str += stretch.strUnit;
        for (const CReaderKind& r : g_Readers)
            for (const CWriterKind& w : g_Writers)
                for (const CTextForm& form : g_Forms)
                    ASSERT_EQ(Convert(r, w, form, str, true, SIZE_MAX), Convert(r, w, form, str, false, SIZE_MAX))
                        << r.szName << " to " << w.szName << ", " << str.size() << " bytes of "
                        << testing::PrintToString(stretch.strUnit) << ", unix form " << form.m_bLineFeeds;
    }
}

// The stream buffer itself (128 KiB) ends inside pairs and sequences too.
TEST_F(BlockPathTest, StreamBufferBoundaries)
{
    for (const std::string& strEdge : {"\r\n"s, "\xd0\x9f"s, "\xe2\x80\x94"s, "\xf0\x9f\x98\x80"s, "\t\x02"s})
        for (size_t nShift = 0; nShift < 4; ++nShift)
        {
            const std::string str = std::string(128 * 1024 - 1 - nShift, 'a') + strEdge + "z\tq";
            for (const CReaderKind& r : g_Readers)
                for (const CWriterKind& w : g_Writers)
                    ASSERT_EQ(Convert(r, w, g_Forms[0], str, true, SIZE_MAX),
                              Convert(r, w, g_Forms[0], str, false, SIZE_MAX))
                        << r.szName << " to " << w.szName << ", shift " << nShift;
        }
}

// Russian prose in each reader's own encoding, where the vector kernels take most of the text:
// lines of every length, ended by LF or by CR LF, with now and then a tab, « », a dash, ё, a
// run code or a character that no kernel writes. The block path with each kernel this processor
// has, and without kernels, must write what the per-character path writes.
TEST_F(BlockPathTest, RussianProseThroughTheKernels)
{
    static const char* const s_Words[] =
    {
        "привет", "мир", "это", "проверка", "строки", "объявление", "подъезд", "щука", "жизнь", "хорошо",
        "цветок", "фонарь", "юность", "ясный", "эхо", "шапка", "чудо", "гибкий", "Москва", "и", "в", "не",
        "text", "BK-0010", "1990", "—", "«слово»", "ёлка", "\t", "\x02", "№5", "ПРОГРАММА", ",", ".",
    };
    const std::string strDefault = GetKernelLevel();
    std::vector<std::string> kernels = {"none"};
    if (SelectKernelLevel("avx2"))
        kernels.push_back("avx2");
    if (SelectKernelLevel("avx512"))
        kernels.push_back("avx512");
    for (const char* szLineEnd : {"\n", "\r\n"})
    {
        CRandom random(szLineEnd[1] ? 5 : 3);
        std::string strUtf8;
        while (strUtf8.size() < 6000)
        {
            const uint32_t nWords = random.Next(25);
            for (uint32_t i = 0; i < nWords; ++i)
                strUtf8 += std::string(s_Words[random.Next(sizeof(s_Words) / sizeof(s_Words[0]))]) + " ";
            strUtf8 += szLineEnd;
        }
        for (const CReaderKind& r : g_Readers)
        {
            // The reader's bytes: the letters of KOI8-R stand for the BK set's.
            const char* szIconv = r.nEncoding == ENC_WIN1251 ? "CP1251" : r.nEncoding == ENC_OEM866 ? "IBM866"
                                : r.nEncoding == ENC_UTF16LE ? "UTF-16LE" : r.nEncoding == ENC_UTF8 ? nullptr : "KOI8-R";
            std::string strIn = strUtf8;
            if (szIconv)
            {
                std::string strFit;   // only what the encoding holds: no № or « » in KOI8-R, 866
                for (size_t i = 0; i < strUtf8.size();)
                {
                    const size_t n = (strUtf8[i] & 0x80) == 0 ? 1 : (strUtf8[i] & 0xE0) == 0xC0 ? 2 : 3;
                    const std::string strChar = strUtf8.substr(i, n);
                    i += n;
                    if (strChar == "№" || strChar == "«" || strChar == "»" || (strChar == "—" && strcmp(szIconv, "CP1251") != 0 && strcmp(szIconv, "UTF-16LE") != 0))
                        strFit += "?";
                    else
                        strFit += strChar;
                }
                strIn = IconvFromUtf8(strFit, szIconv);
            }
            for (const CWriterKind& w : g_Writers)
                for (const CTextForm& form : g_Forms)
                {
                    const std::string strWant = Convert(r, w, form, strIn, false, SIZE_MAX);
                    for (const std::string& strKernel : kernels)
                    {
                        ASSERT_TRUE(SelectKernelLevel(strKernel.c_str()));
                        for (const size_t nSpan : {SIZE_MAX, size_t{33}, size_t{100}})
                            ASSERT_EQ(Convert(r, w, form, strIn, true, nSpan), strWant)
                                << r.szName << " to " << w.szName << ", kernel " << strKernel << ", line end "
                                << (szLineEnd[1] ? "CR LF" : "LF") << ", unix form " << form.m_bLineFeeds
                                << ", span " << nSpan;
                    }
                }
        }
    }
    SelectKernelLevel(strDefault.c_str());
}
