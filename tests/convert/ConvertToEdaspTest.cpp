// tests/convert/ConvertToEdaspTest.cpp: Windows text and BK editor files into Edasp files.
#include <gtest/gtest.h>

#include "convert/Converters.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/ConvertHarness.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
enum EReader { TEXT, EDASP, VORTEX };   // TEXT: a CP-1251 Windows text, tab width 4

struct CEdaspCase
{
    const char* szName;
    EReader nReader;
    int nTab;                     // 0: the reader's default (4 for TEXT, 8 for BK files)
    std::string strIn;
    std::string strOut;           // the bytes of the Edasp file
};

void PrintTo(const CEdaspCase& c, std::ostream* os) { *os << c.szName; }

std::string S(int n) { return std::string(static_cast<size_t>(n), ' '); }

CStreamMaker MakeReader(EReader nReader, int nTab)
{
    if (nReader == TEXT)
        return MakeWinStream(ENC_WIN1251, nTab);
    const CStreamMaker makeBK = MakeBKReader(nReader == EDASP ? RUN_EDASP : RUN_VORTEX);
    return [makeBK, nTab](const std::string& strPath)
    {
        std::unique_ptr<CBaseFile> p = makeBK(strPath);
        p->SetTab(nTab);
        return p;
    };
}

const CEdaspCase g_EdaspCases[] =   // {name, reader, tab, bytes in, Edasp bytes out}
{
    {"EmptyInput",                  TEXT,   0, "",                   ""},
    {"CrLfIsOneLineEnd",            TEXT,   0, "a\r\nb",             "a\nb"},
    {"LfCrIsOneLineEnd",            TEXT,   0, "a\n\rb",             "a\nb"},
    {"ZeroLfIsOneLineEnd",          TEXT,   0, "a\0\nb"s,            "a\nb"},
    {"LfZeroIsOneLineEnd",          TEXT,   0, "a\n\0b"s,            "a\nb"},
    {"LoneCrIsALineEnd",            TEXT,   0, "a\rb",               "a\nb"},
    {"LoneZeroIsALineEnd",          TEXT,   0, "a\0b"s,              "a\nb"},
    {"LfLfIsTwoLineEnds",           TEXT,   0, "a\n\nb",             "a\n\nb"},
    {"CrCrIsTwoLineEnds",           TEXT,   0, "a\r\rb",             "a\n\nb"},
    {"CrLfCrLfIsTwoLineEnds",       TEXT,   0, "a\r\n\r\nb",         "a\n\nb"},
    {"CrLfLfIsTwoLineEnds",         TEXT,   0, "a\r\n\nb",           "a\n\nb"},
    {"LfLfLfIsThreeLineEnds",       TEXT,   0, "a\n\n\nb",           "a\n\n\nb"},
    {"LetterBetweenEndsForgetsPair", TEXT,  0, "\na\rb",             "\na\nb"},
    {"ThreeBlanksAreRunByte3",      TEXT,   0, "ab   cd",            "ab\x03" "cd"},
    {"BlanksToTabStopAreByte9",     TEXT,   0, "ab      cd",         "ab\x09" "cd"},
    {"OneBlankIsByte32",            TEXT,   0, "a b",                "a b"},
    {"OneBlankOnTabStopIsByte32",   TEXT,   0, "abcdefg h",          "abcdefg h"},
    {"SevenBlanksAreByte7",         TEXT,   0, S(7) + "x",           "\x07x"},
    {"TenBlanksAreBytes7And3",      TEXT,   0, S(10) + "x",          "\x07\x03x"},
    {"FourteenBlanksAreTwoBytes7",  TEXT,   0, S(14) + "x",          "\x07\x07x"},
    {"SixteenBlanksAreTwoTabs",     TEXT,   0, S(16) + "x",          "\x09\x09x"},
    {"RunToTabStopRoundsTabsUp",    TEXT,   0, "a" + S(15) + "b",    "a\x09\x09" "b"},
    {"TabAtWidth4IsRunByte4",       TEXT,   0, "\tx",                "\x04x"},
    {"TwoTabsAtWidth4AreOneTab",    TEXT,   0, "\t\tx",              "\x09x"},
    {"TabAfterLettersGoesToStop",   TEXT,   0, "ab\tx",              "ab\x02x"},
    {"TabReachingWriterStopIsByte9", TEXT,  0, "abcd\tx",            "abcd\x09x"},
    {"TabOnStopCoversWholeWidth",   TEXT,   0, "abcdefgh\tx",        "abcdefgh\x04x"},
    {"TabAndBlanksAreOneRun",       TEXT,   0, "a \t x",             "a\x04x"},
    {"TabWidth8SetOnReader",        TEXT,   8, "\tx",                "\x09x"},
    {"TabWidth3SetOnReader",        TEXT,   3, "a\tx",               "a\x02x"},
    {"LineEndResetsColumn",         TEXT,   0, "abc\n" + S(8) + "x", "abc\n\x09x"},
    {"TrailingBlanksDropped",       TEXT,   0, "ab  \ncd",           "ab\ncd"},
    {"TrailingTabDropped",          TEXT,   0, "ab\t\r\ncd",         "ab\ncd"},
    // Issue: the attribute codes of real Vortex texts (16..31) and the 11s that pad a file to
    // its last disk block became pictures of the BK set (an arrow, a pilcrow, a plus sign).
    // From a BK editor file they stay the bytes they were and take no column; from a PC text
    // they are still pictures.
    {"VortexAttributeCodesStay",    VORTEX, 0, "\x14" "ab\x10" "c",    "\x14" "ab\x10" "c"},
    {"EdaspAttributeCodeStays",     EDASP,  0, "a\x12" "b",            "a\x12" "b"},
    {"VortexPaddingStaysElevens",   VORTEX, 0, "ab\n\x0b\x0b\x0b",     "ab\n\x0b\x0b\x0b"},
    {"AttributeTakesNoColumn",      VORTEX, 0, "ab\x14\x06" "cd",      "ab\x14\x09" "cd"},
    {"BlanksBeforeAttributeGoFirst", VORTEX, 0, "a\x03\x14" "b",       "a\x03\x14" "b"},
    {"TextControlCodesArePictures", TEXT,   0, "a\x14" "b\x0b",        "a\xa0" "b+"},
    {"BlanksAtEndDropped",          TEXT,   0, "ab \t ",             "ab"},
    {"BlankOnlyLineIsEmpty",        TEXT,   0, "a\n   \nb",          "a\n\nb"},
    {"NoFinalLineEndAdded",         TEXT,   0, "ab",                 "ab"},
    {"FinalLineEndKept",            TEXT,   0, "ab\r\n",             "ab\n"},
    {"RussianThroughBKSet",         TEXT,   0, "\xcf\xf0\xe8\xe2\xe5\xf2", "\xf0\xd2\xc9\xd7\xc5\xd4"},
    {"YoIsWrittenAsYe",             TEXT,   0, "\xb8",               "\xc5"},
    {"CharacterOutsideSetIsSpace",  TEXT,   0, "a\x97" "b",          "a b"},   // em dash
    // A Windows text knows no blank runs: codes 1..8 are control characters there.
    {"TextRunCodesAreGlyphs",       TEXT,   0, "a\x02\x01\x03" "b",  "a\x7f\x7f\xa2" "b"},
    {"TextControlCodesAreGlyphs",   TEXT,   0, "a\x0c\x1b" "b",      "a+\xb1" "b"},
    // Blank runs read from a BK editor file stay blanks.
    {"VortexRunIsBlanks",           VORTEX, 0, "a\x02\x01" "b",      "a\x07\x03" "b"},
    {"VortexRun73IsBlanks",         VORTEX, 0, "a\x01\x01\x01" "b",  "a" + std::string(10, '\x07') + "\x03" "b"},
    {"VortexRunToTabStopIsTab",     VORTEX, 0, "\x08x",              "\x09x"},
    {"VortexRunOfOneIsByte32",      VORTEX, 0, "a\x01" "b",          "a b"},
    {"VortexCharacterEndsRun",      VORTEX, 0, "\x02" "a\x02" "b",   "\x02" "a\x02" "b"},
    {"VortexLineEndEndsRun",        VORTEX, 0, "\x02\n\x02x",        "\n\x02x"},
    {"VortexTabEndsRun",            VORTEX, 0, "\x01\t\x01x",        "\x07\x02x"},
    {"VortexFifthCodeStartsNewRun", VORTEX, 0, "\x08\x08\x08\x08\x01x", std::string(668, '\x07') + "\x05x"},
    {"VortexTrailingRunDropped",    VORTEX, 0, "ab\x05\ncd\x03",     "ab\ncd"},
    {"VortexSoftLineEndIsLineEnd",  VORTEX, 0, "ab\0cd"s,            "ab\ncd"},
    // In a BK editor file the byte 0 is a line end of its own: a soft line end and the hard one
    // of the empty line after it are two line ends, not one pair.
    {"VortexSoftThenHardEndIsTwoLines", VORTEX, 0, "a\0\nb"s,        "a\n\nb"},
    {"VortexHardThenSoftEndIsTwoLines", VORTEX, 0, "a\n\0b"s,        "a\n\nb"},
    {"VortexSpaceByteIsBlank",      VORTEX, 0, "a  b",               "a\x02" "b"},
    {"VortexTabByteAtWidth8",       VORTEX, 0, "ab\tx",              "ab\x09x"},
    {"EdaspRunsAddUp",              EDASP,  0, "a\x07\x03" "b",      "a\x07\x03" "b"},
    {"EdaspFiveRunBytesAddUp",      EDASP,  0, "\x07\x07\x07\x07\x07x", "\x07\x07\x07\x07\x07x"},
    {"EdaspEightsToTabStopAreTabs", EDASP,  0, "\x08\x08x",          "\x09\x09x"},
    {"EdaspTabByteStaysTab",        EDASP,  0, "\x09x\n\x01\x09y",   "\x09x\n\x09y"},
    {"EdaspRussianStays",           EDASP,  0, "\xf0\xd2\xc9",       "\xf0\xd2\xc9"},
};

class ConvertToEdaspTest : public testing::TestWithParam<CEdaspCase> {};

TEST_P(ConvertToEdaspTest, WritesExpectedBytes)
{
    const CEdaspCase& c = GetParam();
    EXPECT_EQ(ConvertInTempDir(ConvertToEdasp, MakeReader(c.nReader, c.nTab), MakeBKWriter(),
                               c.strIn),
              c.strOut);
}

INSTANTIATE_TEST_SUITE_P(Edasp, ConvertToEdaspTest, testing::ValuesIn(g_EdaspCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace

TEST(ConvertToEdasp, EmptyInputLeavesEmptyFile)
{
    CTempDir dir;
    WriteFileBytes(dir / "in.txt", "");
    CBKFile reader(dir / "in.txt", RUN_EDASP);
    CBKFile writer(dir / "out.edp");
    ConvertToEdasp(&reader, &writer);
    EXPECT_TRUE(FileExists(dir / "out.edp"));
    EXPECT_EQ(ReadFileBytes(dir / "out.edp"), "");
}
