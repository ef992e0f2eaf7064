// tests/detect/BKFormatClassifierTest.cpp: the BK-format classifier on texts built in the test:
// Vortex and Edasp in each layout, short and long, behind a tape head or not, against PC texts
// in every encoding, plain BK text and near misses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "detect/BKFormatClassifier.h"

using namespace std::string_literals;

namespace {
// ---- Texts -----------------------------------------------------------------------------------

// Words in the BK set (its letters are KOI8's): текст, строка, мир, ВИНЧЕСТЕР, да, нет.
const char* const g_aBKWords[] = {"\xD4\xC5\xCB\xD3\xD4", "\xD3\xD4\xD2\xCF\xCB\xC1", "\xCD\xC9\xD2",
                                  "\xF7\xE9\xEE\xFE\xE5\xF3\xF4\xE5\xF2", "\xC4\xC1", "\xCE\xC5\xD4"};
// The same words in code page 1251, 866 and UTF-8.
const char* const g_a1251Words[] = {"\xF2\xE5\xEA\xF1\xF2", "\xF1\xF2\xF0\xEE\xEA\xE0", "\xEC\xE8\xF0",
                                    "\xC2\xC8\xCD\xD7\xC5\xD1\xD2\xC5\xD0", "\xE4\xE0", "\xED\xE5\xF2"};
const char* const g_a866Words[] = {"\xE2\xA5\xAA\xE1\xE2", "\xE1\xE2\xE0\xAE\xAA\xA0", "\xAC\xA8\xE0",
                                   "\x82\x88\x8D\x97\x85\x91\x92\x85\x90", "\xA4\xA0", "\xAD\xA5\xE2"};
const char* const g_aUtf8Words[] = {"текст", "строка", "мир", "ВИНЧЕСТЕР", "да", "нет"};
// Words of small letters only, as most of a Russian text is: текст, строка, мир, слово, да,
// нет; in the BK set and in 1251. And English words, ASCII.
const char* const g_aBKSmallWords[] = {"\xD4\xC5\xCB\xD3\xD4", "\xD3\xD4\xD2\xCF\xCB\xC1", "\xCD\xC9\xD2",
                                       "\xD3\xCC\xCF\xD7\xCF", "\xC4\xC1", "\xCE\xC5\xD4"};
const char* const g_a1251SmallWords[] = {"\xF2\xE5\xEA\xF1\xF2", "\xF1\xF2\xF0\xEE\xEA\xE0", "\xEC\xE8\xF0",
                                         "\xF1\xEB\xEE\xE2\xEE", "\xE4\xE0", "\xED\xE5\xF2"};
const char* const g_aAsciiWords[] = {"text", "line", "world", "word", "yes", "no"};

// How a text lays out its lines: what starts a line, what stands between two words, what ends
// a line, and what ends every third line (a paragraph). Five words to a line.
struct CLayout
{
    const char* const* pWords;
    std::string strIndent;
    std::string strBlank;
    std::string strEnd;
    std::string strParagraphEnd;
};

std::string Lines(int nLines, const CLayout& layout)
{
    std::string str;
    int nWord = 0;
    for (int nLine = 1; nLine <= nLines; ++nLine)
    {
        str += layout.strIndent;
        for (int i = 0; i < 5; ++i, ++nWord)
            str += (i ? layout.strBlank : "") + layout.pWords[nWord % 6];
        str += nLine % 3 == 0 || nLine == nLines ? layout.strParagraphEnd : layout.strEnd;
    }
    return str;
}

// Vortex as the tool writes it: single blanks as run byte 1, soft line ends 00 inside a
// paragraph and a hard 0A at its end.
const CLayout g_Vortex = {g_aBKWords, "", "\x01", "\x00"s, "\n"};
// Edasp as the tool writes it: single spaces literal, each line indented by 10 blanks (7, 3).
const CLayout g_EdaspTool = {g_aBKWords, "\x07\x03", " ", "\n", "\n"};
// Edasp as real disks hold it: spaces, every line ending 00, no runs.
const CLayout g_EdaspDisk = {g_aBKWords, "", " ", "\x00"s, "\x00"s};
// Plain BK text: the BK set, spaces, 0A line ends; the same shape in the PC encodings.
const CLayout g_PlainBK = {g_aBKWords, "", " ", "\n", "\n"};
const CLayout g_Pc1251 = {g_a1251Words, "", " ", "\r\n", "\r\n"};
const CLayout g_Pc1251Indented = {g_a1251Words, "       ", " ", "\r\n", "\r\n"};
const CLayout g_Pc866 = {g_a866Words, "\xBA ", " ", " \xBA\r\n", " \xBA\r\n"};   // ║ text ║
const CLayout g_PcUtf8 = {g_aUtf8Words, "", " ", "\n", "\n"};
// Plain text with 0A line ends and spaces, as Edasp writes where it wrote no run yet.
const CLayout g_PlainBKSmall = {g_aBKSmallWords, "", " ", "\n", "\n"};
const CLayout g_Pc1251Lf = {g_a1251SmallWords, "", " ", "\n", "\n"};
const CLayout g_Ascii = {g_aAsciiWords, "", " ", "\n", "\n"};

// A tape head: load address 0o30000, then the length of what follows.
std::string Tape(const std::string& strData)
{
    const size_t n = strData.size();
    return "\x00\x30"s + static_cast<char>(n & 0xFF) + static_cast<char>(n >> 8 & 0xFF) + strData;
}

// Padding 0B up to the end of the last 512-byte block.
std::string Padded(const std::string& str) { return str + std::string((512 - str.size() % 512) % 512, '\x0B'); }

// Attribute codes around words, as Vortex texts have them: 14 "ВИНЧЕСТЕР" 10.
std::string WithAttributes(std::string str)
{
    const std::string strWord = g_aBKWords[3];
    for (size_t at = str.find(strWord); at != std::string::npos; at = str.find(strWord, at + strWord.size() + 2))
    {
        str.insert(at + strWord.size(), "\x10");
        str.insert(at, "\x14");
    }
    return str;
}

// UTF-8 to UTF-16LE for the Cyrillic and ASCII of these tests.
std::string Utf16(const std::string& strUtf8)
{
    std::string str;
    for (size_t i = 0; i < strUtf8.size(); ++i)
    {
        unsigned c = static_cast<unsigned char>(strUtf8[i]);
        if (c >= 0xC0)
            c = (c & 0x1F) << 6 | (static_cast<unsigned char>(strUtf8[++i]) & 0x3F);
        str += static_cast<char>(c & 0xFF);
        str += static_cast<char>(c >> 8);
    }
    return str;
}

EBKFormat Classify(const std::string& str, size_t nBlock)
{
    CBKFormatClassifier classifier(str.size());
    const auto* p = reinterpret_cast<const uint8_t*>(str.data());
    for (size_t at = 0; at < str.size() && !classifier.IsDone(); at += nBlock)
        classifier.Feed(p + at, std::min(nBlock, str.size() - at));
    return classifier.Decide();
}

// ---- The table -------------------------------------------------------------------------------

struct CClassifyCase
{
    const char* szName;
    std::string strBytes;
    EBKFormat nVerdict;
};

std::string PcWithStray(const std::string& strStray)
{
    std::string str = Lines(40, g_Pc1251);
    return str.insert(str.size() / 2, strStray);
}

// The blanks between two words from about nAt on written as the run bytes strRun (in front of a
// line end instead, where bBeforeLineEnd).
std::string WithRun(const std::string& str, size_t nAt, const std::string& strRun, bool bBeforeLineEnd = false)
{
    std::string out = str;
    const size_t at = out.find(bBeforeLineEnd ? '\n' : ' ', nAt);
    return bBeforeLineEnd ? out.insert(at, strRun) : out.replace(at, 1, strRun);
}

// Past QUICK_TEXT_BYTES: Lines(300, ...) of these words is about 7 KiB.
constexpr size_t PAST_QUICK = 6000;

const CClassifyCase g_ClassifyCases[] =
{
    {"VortexOneLine",                 Lines(1, g_Vortex),                               BK_VORTEX},
    {"VortexShort",                   Lines(3, g_Vortex),                               BK_VORTEX},
    {"VortexLong",                    Lines(900, g_Vortex),                             BK_VORTEX},
    {"VortexTapeShort",               Tape(Lines(3, g_Vortex)),                         BK_VORTEX},
    {"VortexTapeLong",                Tape(Lines(900, g_Vortex)),                       BK_VORTEX},
    {"VortexAttributesPadding",       Padded(WithAttributes(Lines(40, g_Vortex))),      BK_VORTEX},
    {"VortexTapeAttributesPadding",   Tape(Padded(WithAttributes(Lines(40, g_Vortex)))),BK_VORTEX},
    // Runs of 9 and more blanks are base-8 digits, least significant first: 9 is 1 1.
    {"VortexLongRuns",                "\x01\x02" + Lines(3, g_Vortex) + "\x08\x07x",   BK_VORTEX},
    // A hard line end at every line: still the single blanks as 01.
    {"VortexHardLineEndsOnly",        Lines(6, {g_aBKWords, "", "\x01", "\n", "\n"}),   BK_VORTEX},
    // The 40 0C header's offset points past four bytes that are not text (here CRs, which
    // no BK text holds): the readers start there, and so does the classifier.
    {"VortexEditorHeader",            "\x40\x0C\x08\x00\r\r\r\r"s + Lines(2, g_Vortex), BK_VORTEX},
    {"VortexTapeThenEditorHeader",    Tape("\x40\x0C\x08\x00\r\r\r\r"s + Lines(2, g_Vortex)), BK_VORTEX},
    {"VortexFewLiteralSpaces",        Lines(6, {g_aBKWords, "", "\x01", "\x00"s, "\n"}) + "a b c", BK_VORTEX},

    {"EdaspToolShort",                Lines(2, g_EdaspTool),                            BK_EDASP},
    {"EdaspToolLong",                 Lines(900, g_EdaspTool),                          BK_EDASP},
    {"EdaspToolTapeShort",            Tape(Lines(2, g_EdaspTool)),                      BK_EDASP},
    {"EdaspToolTapeLong",             Tape(Lines(900, g_EdaspTool)),                    BK_EDASP},
    {"EdaspToolSingleRunBytes",       Lines(4, {g_aBKWords, "\x05", " ", "\n", "\n"}),  BK_EDASP},
    // Tabs (byte 9) at tab stops and runs elsewhere, as the writer mixes them.
    {"EdaspToolTabsAndRuns",          Lines(4, {g_aBKWords, "\x09", " ", "\n\x02x\n", "\n"}), BK_EDASP},
    // A character the BK set lacks (Ё) is written as a space, which may stand next to a run.
    {"EdaspToolSpaceNextToRun",       Lines(4, {g_aBKWords, "\x07 \x02", " ", "\n", "\n"}), BK_EDASP},

    // A 00 among many line feeds (here the tape head of a file too long for its length word,
    // taken as text): still Edasp, not Vortex, whose single blanks are 01.
    {"EdaspToolWithStrayZero",        "\x00\x30\x12\x34"s + Lines(30, g_EdaspTool),  BK_EDASP},

    {"EdaspDiskShort",                Lines(2, g_EdaspDisk),                            BK_EDASP},
    {"EdaspDiskOneLine",              Lines(1, g_EdaspDisk),                            BK_EDASP},
    {"EdaspDiskLong",                 Lines(900, g_EdaspDisk),                          BK_EDASP},
    {"EdaspDiskTapeShort",            Tape(Lines(2, g_EdaspDisk)),                      BK_EDASP},
    {"EdaspDiskTapeOneLine",          Tape(Lines(1, g_EdaspDisk)),                      BK_EDASP},
    {"EdaspDiskPadded",               Padded(Lines(1, g_EdaspDisk)),                    BK_EDASP},
    {"EdaspDiskEmptyLines",           Lines(6, {g_aBKWords, "", " ", "\x00"s, "\x00\x00"s}), BK_EDASP},
    // Plain BK text behind a tape head (an Edasp file in which no blank run was written):
    // the Edasp reader passes over the head, the encoding detector would read it as text.
    {"PlainBKTapeShort",              Tape(Lines(2, g_PlainBK)),                        BK_EDASP},
    {"PlainBKTapeLong",               Tape(Lines(900, g_PlainBK)),                      BK_EDASP},
    // The first 64 bytes of such a file: one Edasp run among two spaces.
    {"EdaspToolTapeOneRun",           Tape("semanage.conf(5)\x09\xE1\xC4\xCD\xC9 \xD3\xC9 Linux\x07semanage"), BK_EDASP},

    // Where the writer met blanks to squeeze late in a text: its first run lies past the bytes
    // after which other text is let go, and the classifier reads on for it.
    {"EdaspToolRunsPast4K",           WithRun(WithRun(Lines(300, g_PlainBKSmall), PAST_QUICK, "\x05"), PAST_QUICK + 100, "\x03"), BK_EDASP},
    {"EdaspToolOnlyRunPast4K",        WithRun(Lines(300, g_PlainBKSmall), PAST_QUICK, "\x07\x03"), BK_EDASP},
    {"EdaspToolOneByteRunPast4K",     WithRun(Lines(300, g_PlainBKSmall), PAST_QUICK, "\x05"), BK_EDASP},
    // A single run in a Russian text of the BK set: of one byte, or of Edasp's 07 .. 07 shape,
    // which also makes an English text Edasp.
    {"EdaspToolOneByteRun",           WithRun(Lines(40, g_PlainBKSmall), 500, "\x05"), BK_EDASP},
    {"EdaspToolOneLongRun",           WithRun(Lines(40, g_PlainBKSmall), 500, "\x07\x07\x02"), BK_EDASP},
    {"EdaspToolOneLongRunAscii",      WithRun(Lines(40, g_Ascii), 500, "\x07\x03"),   BK_EDASP},

    {"Empty",                         "",                                               BK_NOT_EDITOR},
    {"OneByte",                       "\x01",                                           BK_NOT_EDITOR},
    {"PlainBKShort",                  Lines(2, g_PlainBK),                              BK_NOT_EDITOR},
    {"PlainBKLong",                   Lines(900, g_PlainBK),                            BK_NOT_EDITOR},
    // ё as A3 between two letters, as some plain BK texts hold it.
    {"PlainBKWithYo",                 Lines(3, g_PlainBK) + "\xC5\xA3\xCB\n",           BK_NOT_EDITOR},
    {"Pc1251Short",                   Lines(2, g_Pc1251),                               BK_NOT_EDITOR},
    {"Pc1251Long",                    Lines(900, g_Pc1251),                             BK_NOT_EDITOR},
    {"Pc1251Indented",                Lines(40, g_Pc1251Indented),                      BK_NOT_EDITOR},
    {"Pc866Pseudographics",           Lines(40, g_Pc866),                               BK_NOT_EDITOR},
    {"Utf8Short",                     Lines(2, g_PcUtf8),                               BK_NOT_EDITOR},
    {"Utf8Long",                      Lines(900, g_PcUtf8),                             BK_NOT_EDITOR},
    // UTF-16LE without a mark: 04 at every odd byte for Cyrillic (run byte 4 to Vortex), 00
    // for ASCII (a line end to both editors).
    {"Utf16Short",                    Utf16(Lines(2, g_PcUtf8)),                        BK_NOT_EDITOR},
    {"Utf16Long",                     Utf16(Lines(900, g_PcUtf8)),                      BK_NOT_EDITOR},
    {"Utf16Ascii",                    Utf16("one two three\nfour five\n"),              BK_NOT_EDITOR},
    {"Utf16Cyrillic",                 Utf16("текстстрокамир"),                          BK_NOT_EDITOR},
    {"Utf16BehindTapeHead",           Tape(Utf16(Lines(2, g_PcUtf8))),                  BK_NOT_EDITOR},
    // A program on tape: machine code holds 00s, and CR LF text behind a head is PC text.
    {"ProgramBehindTapeHead",         Tape("\xC0\x15\x00\x40\x37\x10\x0A\x00 \xD4\xC5\xCB\xD3\xD4 \x87\x00\x00\x01"s), BK_NOT_EDITOR},
    {"Pc1251CrLfBehindTapeHead",      Tape(Lines(40, g_Pc1251)),                        BK_NOT_EDITOR},

    // Near misses.
    {"PcWithOneStray01",              PcWithStray("\x01"),                              BK_NOT_EDITOR},
    {"PcWithTwoStray01",              PcWithStray("\x01 x \x01"),                       BK_NOT_EDITOR},
    {"ShortPcWithOneStray01",         "a b\x01" "c d\n",                                BK_NOT_EDITOR},
    // Line-feed text with one stray byte where Edasp has a run, but not Russian in the BK set:
    // its letters are 1251's, or too many capitals, or it holds A0..BF (ё in KOI8-R), or too
    // few letters to tell; or the byte is 01, or before a line end; or English, where only a
    // run of 07 .. 07 shape is Edasp's. The encoding detector reads the byte as many blanks.
    {"PlainBKWithOneStray01",         WithRun(Lines(40, g_PlainBKSmall), 500, "\x01"), BK_NOT_EDITOR},
    {"Pc1251LfWithOneStray05",        WithRun(Lines(40, g_Pc1251Lf), 500, "\x05"),      BK_NOT_EDITOR},
    {"Pc1251LfWithOneStray0703",      WithRun(Lines(40, g_Pc1251Lf), 500, "\x07\x03"), BK_NOT_EDITOR},
    {"Pc1251LfWithOneStray0703Past4K", WithRun(Lines(300, g_Pc1251Lf), PAST_QUICK, "\x07\x03"), BK_NOT_EDITOR},
    {"PlainBKCapitalsWithOneRun",     WithRun(Lines(40, g_PlainBK), 500, "\x05"),       BK_NOT_EDITOR},
    {"PlainBKWithYoAndOneRun",        WithRun(Lines(40, g_PlainBKSmall), 500, "\x05") + "\xC5\xA3\xCB\n", BK_NOT_EDITOR},
    {"ShortPlainBKWithOneRun",        "\xD4\xC5\xCB\xD3\xD4\x05\xCD\xC9\xD2 \xC4\xC1\n",    BK_NOT_EDITOR},
    {"PlainBKWithOneRunAtLineEnd",    WithRun(Lines(40, g_PlainBKSmall), 500, "\x05", true), BK_NOT_EDITOR},
    {"PlainBKCrLfWithOneRun",         WithRun(Lines(40, {g_aBKSmallWords, "", " ", "\r\n", "\r\n"}), 500, "\x05"), BK_NOT_EDITOR},
    {"AsciiWithOneStray05",           WithRun(Lines(40, g_Ascii), 500, "\x05"),         BK_NOT_EDITOR},
    // Bells at line ends: bytes 7 that stand before a line end are no Edasp run.
    {"PcWithBellsAtLineEnds",         Lines(4, {g_aBKWords, "", " ", "\x07\n", "\x07\n"}), BK_NOT_EDITOR},
    // Vortex's bytes with CR LF line ends: no BK editor writes a CR.
    {"VortexShapeWithCrLf",           Lines(6, {g_aBKWords, "", "\x01", "\r\n", "\r\n"}), BK_NOT_EDITOR},
    // A lone 01 is Vortex's single blank, but among literal spaces it makes no Vortex file,
    // and no Edasp one either: Edasp writes a single blank as a space.
    {"EdaspShapeWithLone01",          Lines(6, {g_aBKWords, "\x01", " ", "\n", "\n"}),  BK_NOT_EDITOR},
    // Edasp's runs with 00 line ends and few spaces: neither Vortex (no run of its own) nor
    // Edasp of either layout.
    {"EdaspRunsWithZeroLineEnds",     Lines(6, {g_aBKWords, "\x07\x02", "\x03", "\x00"s, "\x00"s}), BK_NOT_EDITOR},
    // One 00 that does not end the file: too little for an Edasp line end.
    {"OneZeroInside",                 Lines(1, g_EdaspDisk) + "x y",                    BK_NOT_EDITOR},
    // A plain BK text padded with 00 to the end of its block: one group of 00s.
    {"PlainBKZeroPadded",             Lines(3, g_PlainBK) + std::string(300, '\0'),     BK_NOT_EDITOR},
    // 00 line ends among as many 0A: not the disk layout.
    {"ZeroAndLineFeedMixed",          Lines(6, {g_aBKWords, "", " ", "\x00"s, "\n"}),   BK_NOT_EDITOR},
    // Bytes 80..9F, unused in the BK set, make a text foreign whatever its blanks.
    {"VortexShapeIn866",              Lines(6, {g_a866Words, "", "\x01", "\x00"s, "\n"}), BK_NOT_EDITOR},
};

class BKFormatClassifierTest : public testing::TestWithParam<CClassifyCase> {};

TEST_P(BKFormatClassifierTest, NamesTheFormat)
{
    EXPECT_EQ(Classify(GetParam().strBytes, 65536), GetParam().nVerdict);
}

// The verdict does not depend on how the bytes are cut into blocks: the tape head and the
// editor header may straddle two of them.
TEST_P(BKFormatClassifierTest, BlocksOfAnySizeAgree)
{
    for (size_t nBlock : {1, 2, 3, 5, 8, 4096})
        EXPECT_EQ(Classify(GetParam().strBytes, nBlock), GetParam().nVerdict) << nBlock;
}

INSTANTIATE_TEST_SUITE_P(Table, BKFormatClassifierTest, testing::ValuesIn(g_ClassifyCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// ---- How much it reads -----------------------------------------------------------------------

size_t FedUntilDone(const std::string& str)
{
    CBKFormatClassifier classifier(str.size());
    return classifier.Feed(reinterpret_cast<const uint8_t*>(str.data()), str.size());
}

TEST(BKFormatClassifierReading, PcTextIsLetGoAfterTheQuickBytes)
{
    const std::string str = Lines(900, g_Pc1251);
    ASSERT_GT(str.size(), CBKFormatClassifier::QUICK_TEXT_BYTES);
    EXPECT_EQ(FedUntilDone(str), CBKFormatClassifier::QUICK_TEXT_BYTES);
}

TEST(BKFormatClassifierReading, Utf16IsLetGoAfterTheQuickBytes)
{
    EXPECT_EQ(FedUntilDone(Utf16(Lines(900, g_PcUtf8))), CBKFormatClassifier::QUICK_TEXT_BYTES);
}

// Line-feed text that is Edasp but for its runs is read on for one, up to the limit; line-feed
// text in 1251 or UTF-8 is let go as CR LF text is.
TEST(BKFormatClassifierReading, TextLikeEdaspIsReadOnForARun)
{
    const std::string str = Lines(3000, g_PlainBKSmall);
    ASSERT_GT(str.size(), CBKFormatClassifier::MAX_TEXT_BYTES);
    EXPECT_EQ(FedUntilDone(str), CBKFormatClassifier::MAX_TEXT_BYTES);
    EXPECT_EQ(FedUntilDone(Lines(3000, g_Pc1251Lf)), CBKFormatClassifier::QUICK_TEXT_BYTES);
    EXPECT_EQ(FedUntilDone(Lines(3000, g_PcUtf8)), CBKFormatClassifier::QUICK_TEXT_BYTES);
}

// Read on, text is let go at the end of the first block in which it stops looking like Edasp.
TEST(BKFormatClassifierReading, ReadingOnStopsAtACarriageReturn)
{
    const std::string str = Lines(300, g_PlainBKSmall) + Lines(3000, g_Pc1251);
    CBKFormatClassifier classifier(str.size());
    const auto* p = reinterpret_cast<const uint8_t*>(str.data());
    size_t nTaken = 0;
    while (!classifier.IsDone() && nTaken < str.size())
        nTaken += classifier.Feed(p + nTaken, std::min<size_t>(4096, str.size() - nTaken));
    EXPECT_TRUE(classifier.IsDone());
    EXPECT_LE(nTaken, Lines(300, g_PlainBKSmall).size() + 4096);
    EXPECT_EQ(classifier.Decide(), BK_NOT_EDITOR);
}

TEST(BKFormatClassifierReading, BKTextIsReadUpToTheLimit)
{
    const std::string str = Tape(Lines(500, g_Vortex));
    ASSERT_GT(str.size(), CBKFormatClassifier::QUICK_TEXT_BYTES);
    EXPECT_EQ(FedUntilDone(str), str.size());

    const std::string strLong = Lines(9000, g_Vortex);
    ASSERT_GT(strLong.size(), CBKFormatClassifier::MAX_TEXT_BYTES);
    EXPECT_EQ(FedUntilDone(strLong), CBKFormatClassifier::MAX_TEXT_BYTES);
}

// The bytes between the tape head and the text start that an editor header names are passed
// over, not examined: past them the limit counts text bytes.
TEST(BKFormatClassifierReading, TheLimitCountsTextBytes)
{
    std::string str = "\x40\x0C\x00\x01"s + std::string(0x100 - 4, '\r') + Lines(9000, g_Vortex);
    EXPECT_EQ(FedUntilDone(str), 0x100 + CBKFormatClassifier::MAX_TEXT_BYTES);
    EXPECT_EQ(Classify(str, 4096), BK_VORTEX);
}

// Decide may come before the eight bytes of the tape head and editor header are in.
TEST(BKFormatClassifierReading, DecidesOnAStartShorterThanTheHeads)
{
    CBKFormatClassifier classifier(100);
    const uint8_t a[] = {'a', 1, 'b', 1, 'c'};
    classifier.Feed(a, sizeof a);
    EXPECT_EQ(classifier.Decide(), BK_VORTEX);
    EXPECT_FALSE(classifier.IsDone());
}
} // namespace
