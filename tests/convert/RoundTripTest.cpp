// tests/convert/RoundTripTest.cpp: generated texts through the BK editor formats and back.
// Every non-blank character must come back on the same line and in the same column. What the
// formats cannot hold may change: blanks at line ends, tabs (they come back as spaces) and
// characters outside the BK set (ё comes back as е, others as blanks).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "charset/BKCharset.h"
#include "convert/Converters.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/ReadToEnd.h"
#include "support/TempDir.h"
#include "support/TextPicture.h"
#include "support/Utf8Oracle.h"

namespace {

// A generated text: its lines, and the line end after each (CR LF or LF; none after the last
// line unless m_bFinalEnd).
struct CText
{
    std::vector<std::u16string> m_Lines;
    std::vector<bool> m_CrLf;
    bool m_bFinalEnd = false;
};

const char16_t* const g_Russian[] =
{
    u"Привет", u"мир", u"текст", u"строка", u"абзац", u"компьютер", u"Вортекс", u"Эдасп",
    u"щука", u"объём", u"ЮЖНЫЙ", u"съешь", u"же", u"этих", u"мягких", u"французских", u"булок",
    u"да", u"выпей", u"чаю", u"Ёж", u"ёлка",
};
const char16_t* const g_Latin[] =
{
    u"Hello", u"world", u"BK", u"editor", u"file", u"x", u"quick", u"brown", u"fox", u"(a+b)",
    u"1986", u"#include", u"a_b", u"~tilde", u"{}", u"\"quoted\"",
};
// Only in the Unicode encodings: outside the BK set, and a surrogate pair (U+1D11E).
const char16_t* const g_Unicode[] = {u"café", u"—", u"¶", u"\U0001D11E", u"naïve", u"€5"};

const char16_t g_LineEndMarks[] = u".!?:;,";

class CTextGen
{
public:
    CTextGen(uint32_t nSeed, bool bUnicode) : m_Rng(nSeed), m_bUnicode(bUnicode) {}

    CText Make()
    {
        CText text;
        const int nLines = 1 + Pick(30);
        for (int i = 0; i < nLines; ++i)
        {
            text.m_Lines.push_back(MakeLine(i > 0 && text.m_Lines.back().empty()));
            text.m_CrLf.push_back(Pick(4) != 0);
        }
        text.m_bFinalEnd = Pick(2) == 0;
        return text;
    }

private:
    int Pick(size_t n) { return static_cast<int>(m_Rng() % n); }

    std::u16string Blanks(int n, bool bTabs)
    {
        std::u16string str;
        for (int i = 0; i < n; ++i)
            str += bTabs && Pick(3) == 0 ? u'\t' : u' ';
        return str;
    }

    std::u16string Gap()
    {
        const int n = Pick(100);
        if (n < 75) return u" ";
        if (n < 87) return Blanks(2 + Pick(3), false);
        if (n < 94) return Blanks(1 + Pick(3), true);
        if (n < 99) return Blanks(73 + Pick(200), Pick(2) == 0);   // past 72 columns
        return Blanks(4600 + Pick(5500), false);                   // past a 4-code run
    }

    std::u16string Word()
    {
        const int n = Pick(20);
        if (m_bUnicode && n == 0)
            return g_Unicode[Pick(std::size(g_Unicode))];
        if (n < 13)
            return g_Russian[Pick(std::size(g_Russian))];
        return g_Latin[Pick(std::size(g_Latin))];
    }

    std::u16string MakeLine(bool bAfterEmpty)
    {
        const int nKind = Pick(20);
        if (nKind < 3)
            return u"";
        if (nKind == 3)
            return Blanks(1 + Pick(6), true);             // a line of blanks only
        std::u16string str;
        if (bAfterEmpty || Pick(5) == 0)                  // a paragraph's indented first line
            str += Pick(3) == 0 ? std::u16string(u"\t") : Blanks(1 + Pick(5), Pick(4) == 0);
        const int nWords = 1 + Pick(12);
        for (int i = 0; i < nWords; ++i)
            str += (i > 0 ? Gap() : u"") + Word();
        if (Pick(3) != 0)
            str += g_LineEndMarks[Pick(6)];
        if (Pick(6) == 0)
            str += Blanks(1 + Pick(4), true);             // blanks before the line end
        return str;
    }

    std::mt19937 m_Rng;
    bool m_bUnicode;
};

// Code units of the generated texts in the single-byte encodings: ASCII and the Russian letters.
uint8_t ToCodePage(char16_t ch, int nEncoding)
{
    if (ch < 0x80)
        return static_cast<uint8_t>(ch);
    if (nEncoding == ENC_BK_SET)        // the BK set: ё is stored as е, Ё as a space
        return UnicodeToBK(ch);
    if (ch == u'ё') return nEncoding == ENC_WIN1251 ? 0xB8 : 0xF1;
    if (ch == u'Ё') return nEncoding == ENC_WIN1251 ? 0xA8 : 0xF0;
    const int n = ch - u'А';                          // 0..63: А..Я, а..я
    if (nEncoding == ENC_WIN1251)
        return static_cast<uint8_t>(0xC0 + n);
    return static_cast<uint8_t>(n < 48 ? 0x80 + n : 0xE0 + n - 48);
}

std::string Encode(const std::u16string& str, int nEncoding)
{
    if (nEncoding == ENC_UTF8)
        return Utf16ToUtf8(str);
    std::string strOut;
    for (const char16_t ch : str)
    {
        if (nEncoding == ENC_UTF16LE)
            strOut += {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
        else
            strOut += static_cast<char>(ToCodePage(ch, nEncoding));
    }
    return strOut;
}

std::string EncodeText(const CText& text, int nEncoding, bool bMark)
{
    std::u16string str = bMark ? u"\uFEFF" : u"";
    for (size_t i = 0; i < text.m_Lines.size(); ++i)
    {
        str += text.m_Lines[i];
        if (i + 1 < text.m_Lines.size() || text.m_bFinalEnd)
            str += text.m_CrLf[i] ? u"\r\n" : u"\n";
    }
    return Encode(str, nEncoding);
}

// What a line of the text looks like after a trip through the BK set, tabs expanded.
std::u16string PictureOfLine(const std::u16string& strLine, int nTab)
{
    std::u16string str;
    for (const char16_t ch : strLine)
    {
        if (ch == u'\t')
            str.append(static_cast<size_t>(nTab) - str.size() % static_cast<size_t>(nTab), u' ');
        else
            str += ThroughBKSet(ch);
    }
    TrimBlanks(str);
    return str;
}

// The picture the trip must bring back: every line as above, and after a final line end an
// empty one.
CPicture ExpectedPicture(const CText& text, int nTab)
{
    CPicture picture;
    for (const std::u16string& strLine : text.m_Lines)
        picture.push_back(PictureOfLine(strLine, nTab));
    if (text.m_bFinalEnd)
        picture.push_back(u"");
    return picture;
}

// The files of one trip in one temporary directory; every reader and writer is made fresh.
class CTrip
{
public:
    std::string Path(const char* szName) const { return m_Dir / szName; }

    void Convert(CConverter fnConvert, std::unique_ptr<CBaseFile> pReader,
                 std::unique_ptr<CBaseFile> pWriter)
    {
        fnConvert(pReader.get(), pWriter.get());
    }

    std::unique_ptr<CBaseFile> Win(const char* szName, int nEncoding, int nTab = 0)
    {
        std::unique_ptr<CBaseFile> p(new CWinFile(Path(szName), nEncoding));
        p->SetTab(nTab);
        return p;
    }

    std::unique_ptr<CBaseFile> BK(const char* szName, ERunFormat nFormat = RUN_VORTEX)
    { return std::unique_ptr<CBaseFile>(new CBKFile(Path(szName), nFormat)); }

    // The text of a Windows file, read as the tool reads it.
    std::u16string ReadWin(const char* szName, int nEncoding)
    {
        CWinFile file(Path(szName), nEncoding);
        std::u16string str;
        return OpenAndReadCodes(file, str) ? str : u"(does not open)";
    }

private:
    CTempDir m_Dir;
};

struct CFormat
{
    const char* szName;
    CConverter fnToBK;
    ERunFormat nRunFormat;
};

const CFormat g_Formats[] = {{"Edasp", ConvertToEdasp, RUN_EDASP},
                             {"Vortex", ConvertToVortex, RUN_VORTEX}};

struct CEncoding
{
    const char* szName;
    int nEncoding;
    bool bUnicode;
};

const CEncoding g_Encodings[] =
{
    {"Utf8", ENC_UTF8, true}, {"Utf16", ENC_UTF16LE, true}, {"Cp1251", ENC_WIN1251, false},
    {"Cp866", ENC_OEM866, false}, {"Koi8r", ENC_BK_SET, false},
};

void PrintTo(const CEncoding& enc, std::ostream* os) { *os << enc.szName; }

constexpr uint32_t SEED = 19860101;
constexpr int TEXTS_PER_RUN = 120;   // generated texts per encoding, and per BK check

class RoundTripTest : public testing::TestWithParam<CEncoding> {};

// Windows text -> Edasp or Vortex -> the same Windows encoding.
TEST_P(RoundTripTest, KeepsEveryCharacterInPlace)
{
    const CEncoding& enc = GetParam();
    CTextGen gen(SEED + static_cast<uint32_t>(enc.nEncoding), enc.bUnicode);
    const int aTabs[] = {0, 0, 0, 8, 3};   // 0: the reader's own 4
    testing::internal::CaptureStdout();    // the detection line of every Windows reader
    for (int i = 0; i < TEXTS_PER_RUN; ++i)
    {
        const CText text = gen.Make();
        const int nTab = aTabs[i % 5];
        const bool bMark = enc.bUnicode && i % 2 == 0;
        const CPicture expected = ExpectedPicture(text, nTab ? nTab : 4);
        for (const CFormat& fmt : g_Formats)
        {
            CTrip trip;
            WriteFileBytes(trip.Path("in.txt"), EncodeText(text, enc.nEncoding, bMark));
            trip.Convert(fmt.fnToBK, trip.Win("in.txt", enc.nEncoding, nTab), trip.BK("mid"));
            trip.Convert(ConvertToWin, trip.BK("mid", fmt.nRunFormat),
                         trip.Win("out.txt", enc.nEncoding));
            const CPicture actual = PictureOfText(trip.ReadWin("out.txt", enc.nEncoding));
            EXPECT_EQ(actual, expected) << fmt.szName << ", text " << i << ", tab " << nTab
                                        << ": " << DescribeDifference(expected, actual);
        }
    }
    testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, RoundTripTest, testing::ValuesIn(g_Encodings),
                         [](const auto& info) { return std::string(info.param.szName); });

// Bytes of a BK editor file as no converter writes them: run codes in groups of any length,
// both line-end bytes in any order, spaces and tabs, and every character byte.
uint32_t Next(std::mt19937& rng, uint32_t n) { return static_cast<uint32_t>(rng() % n); }

std::string RandomBKBytes(std::mt19937& rng)
{
    std::string str;
    for (uint32_t i = Next(rng, 400); i > 0; --i)
    {
        const uint32_t n = Next(rng, 20);
        if (n < 3)
            for (uint32_t k = 1 + Next(rng, 6); k > 0; --k)
                str += static_cast<char>(1 + Next(rng, 8));
        else if (n < 5)
            str += Next(rng, 2) ? '\n' : '\0';
        else if (n < 6)
            str += Next(rng, 2) ? '\t' : ' ';
        else   // 0x20..0xFF: text, the byte of the black square, the bytes 0x80.. read as spaces
            str += static_cast<char>(0x20 + Next(rng, 0xE0));
    }
    return str;
}

// A BK file converted to the other BK format reads as the BK file itself.
void ExpectSameThroughOtherFormat(CTrip& trip, const CFormat& from, const CFormat& to,
                                  const std::string& strWhat)
{
    trip.Convert(ConvertToWin, trip.BK("bk", from.nRunFormat), trip.Win("direct.txt", ENC_UTF8));
    trip.Convert(to.fnToBK, trip.BK("bk", from.nRunFormat), trip.BK("other"));
    trip.Convert(ConvertToWin, trip.BK("other", to.nRunFormat), trip.Win("via.txt", ENC_UTF8));
    const CPicture expected = PictureOfText(trip.ReadWin("direct.txt", ENC_UTF8));
    const CPicture actual = PictureOfText(trip.ReadWin("via.txt", ENC_UTF8));
    EXPECT_EQ(actual, expected) << from.szName << " -> " << to.szName << ", " << strWhat << ": "
                                << DescribeDifference(expected, actual);
}

class BKRoundTripTest : public testing::TestWithParam<int> {};   // index of the source format

TEST_P(BKRoundTripTest, OtherFormatReadsTheSame)
{
    const CFormat& from = g_Formats[GetParam()];
    const CFormat& to = g_Formats[1 - GetParam()];
    CTextGen gen(SEED + 100 + static_cast<uint32_t>(GetParam()), true);
    std::mt19937 rng(SEED + 200 + static_cast<uint32_t>(GetParam()));
    testing::internal::CaptureStdout();
    for (int i = 0; i < TEXTS_PER_RUN; ++i)
    {
        {   // a file as the BK writer makes it from a Windows text
            CTrip trip;
            WriteFileBytes(trip.Path("in.txt"), EncodeText(gen.Make(), ENC_UTF8, true));
            trip.Convert(from.fnToBK, trip.Win("in.txt", ENC_UTF8), trip.BK("bk"));
            ExpectSameThroughOtherFormat(trip, from, to, "text " + std::to_string(i));
        }
        {   // any bytes at all
            CTrip trip;
            WriteFileBytes(trip.Path("bk"), RandomBKBytes(rng));
            ExpectSameThroughOtherFormat(trip, from, to, "bytes " + std::to_string(i));
        }
    }
    testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(RoundTrip, BKRoundTripTest, testing::Values(0, 1),
                         [](const auto& info) { return std::string(g_Formats[info.param].szName); });
} // namespace
