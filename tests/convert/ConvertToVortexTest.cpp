// tests/convert/ConvertToVortexTest.cpp: Windows text and BK editor files into Vortex files.
#include <gtest/gtest.h>

#include "convert/Converters.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/ConvertHarness.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
// TEXT: a CP-1251 Windows text, tab width 4; UTF8: the same in UTF-8.
enum EReader { TEXT, UTF8, UTF16, EDASP, VORTEX };

struct CVortexCase
{
    const char* szName;
    EReader nReader;
    std::string strIn;
    std::string strOut;           // the bytes of the Vortex file
};

void PrintTo(const CVortexCase& c, std::ostream* os) { *os << c.szName; }

std::string S(int n) { return std::string(static_cast<size_t>(n), ' '); }

CStreamMaker MakeReader(EReader nReader)
{
    switch (nReader)
    {
    case TEXT:  return MakeWinStream(ENC_WIN1251);
    case UTF8:  return MakeWinStream(ENC_UTF8);
    case UTF16: return MakeWinStream(ENC_UTF16LE);
    case EDASP: return MakeBKReader(RUN_EDASP);
    default:    return MakeBKReader(RUN_VORTEX);
    }
}

const CVortexCase g_VortexCases[] =   // {name, reader, bytes in, Vortex bytes out}
{
    {"EmptyInput",                     TEXT, "",                       ""},
    {"OneBlankIsRunByte1",             TEXT, "ab cd",                  "ab\x01" "cd"},
    {"BlanksNeverSpaceOrTabBytes",     TEXT, "a  b\tc",                "a\x02" "b\x04" "c"},
    {"EmptyLineIsHardTwice",           TEXT, "ab\n\ncd",               "ab\n\ncd"},
    {"LastLineEndIsHard",              TEXT, "ab\n",                   "ab\n"},
    {"LineEndBeforeBlanksAtEndIsHard", TEXT, "ab\n   ",                "ab\n"},
    {"NoFinalLineEndAdded",            TEXT, "ab\ncd",                 "ab\0cd"s},
    // No later line has begun yet: the smallest indentation is still 1,000,000 (see below).
    {"FirstLineEndsSoftUnderTheIndentBound", TEXT, "ab.\n" + S(9) + "cd", "ab.\0\x01\x01" "cd"s},
    {"IndentedAfterSentenceIsHard",    TEXT, "ab\ncd.\n  ef",          "ab\0cd.\n\x02" "ef"s},
    {"IndentedAfterCommaIsSoft",       TEXT, "ab\ncd,\n  ef",          "ab\0cd,\0\x02" "ef"s},
    {"IndentedAfterLetterIsSoft",      TEXT, "ab\ncd\n  ef",           "ab\0cd\0\x02" "ef"s},
    {"UnindentedAfterSentenceIsSoft",  TEXT, "ab\ncd.\nef",            "ab\0cd.\0ef"s},
    {"AsDeepAsSmallestIsSoft",         TEXT, "ab\n  cd.\n  ef",        "ab\0\x02" "cd.\0\x02" "ef"s},
    {"DeeperThanSmallestIsHard",       TEXT, "ab\n  cd.\n   ef",       "ab\0\x02" "cd.\n\x03" "ef"s},
    {"FirstLineIndentNeverCounts",     TEXT, "  ab.\n   cd.\n   ef",   "\x02" "ab.\0\x03" "cd.\0\x03" "ef"s},
    {"SmallestIndentOnlyFalls",        TEXT, "a\n cd.\n  ef.\n  gh",   "a\0\x01" "cd.\n\x02" "ef.\n\x02" "gh"s},
    {"BlankOnlyLineLeavesSmallest",    TEXT, "a\n  b.\n \n  c.\n  d",  "a\0\x02" "b.\n\0\x02" "c.\0\x02" "d"s},
    {"BlankOnlyLineBeforeEmptyIsHard", TEXT, "ab\n  \n\ncd",           "ab\n\n\ncd"},
    {"BlankOnlyLineEndsByLookAhead",   TEXT, "a\nb.\n  \n c",          "a\0b.\n\n\x01" "c"s},
    {"TabAtWidth4IsIndent4",           TEXT, "a.\nb.\n\tc",            "a.\0b.\n\x04" "c"s},
    {"TabAndBlanksAreOneRun",          TEXT, "a.\nb.\n \t c",          "a.\0b.\n\x05" "c"s},
    {"TabIndentAsDeepAsBlanksIsSoft",  TEXT, "a\n    b.\n\tc",         "a\0\x04" "b.\0\x04" "c"s},
    {"TrailingBlanksDropped",          TEXT, "ab \t\ncd  ",            "ab\0cd"s},
    {"CrLfGivesOneByteEach",           TEXT, "ab\r\ncd\r\n",           "ab\0cd\n"s},
    {"CrLfCrLfIsEmptyLine",            TEXT, "ab\r\n\r\ncd",           "ab\n\ncd"},
    {"LfCrIsOnePair",                  TEXT, "ab\n\rcd",               "ab\0cd"s},
    {"LfLfCrIsEmptyLine",              TEXT, "ab\n\n\rcd",             "ab\n\ncd"},
    {"LoneCrIsALineEnd",               TEXT, "ab\rcd",                 "ab\0cd"s},
    {"ZeroLfIsOnePair",                TEXT, "ab\0\ncd"s,              "ab\0cd"s},
    {"RussianThroughBKSet",            TEXT, "\xcf\xf0\xe8\xe2\xe5\xf2", "\xf0\xd2\xc9\xd7\xc5\xd4"},
    {"TextRunCodesAreGlyphs",          TEXT, "a\x02\x01\x03" "b",      "a\x7f\x7f\xa2" "b"},
    // The look-ahead puts the reader back: the next line is read again in full.
    {"LookAheadOverLongIndent",        TEXT, "ab\n" + S(20) + "cd",    "ab\0\x04\x02" "cd"s},
    {"LookAheadRereadsRussian",        UTF8, "a\n\xd0\x9f\xd1\x80",    "a\0\xf0\xd2"s},
    // U+1D11E: a surrogate pair in a UTF-8 reader; both halves are outside the BK set (0x20).
    {"LookAheadRereadsFourByteChar",   UTF8, "a\n\xf0\x9d\x84\x9e" "b", "a\0  b"s},
    {"LookAheadRereadsIndentedFourByteChar", UTF8, "a\nb.\n \xf0\x9d\x84\x9e" "c", "a\0b.\n\x01  c"s},
    {"LookAheadInUtf16Reader",         UTF16, "\xff\xfe" "a\0\r\0\n\0 \0b\0"s, "a\0\x01" "b"s},
    {"LookAheadSkipsByteOrderMark",    UTF8, "\xef\xbb\xbf" "a\nb",    "a\0b"s},
    // Blank runs read from a BK editor file stay blanks, in the look-ahead too.
    {"EdaspRunsAreBlanks",             EDASP, "a\x07\x03" "b",         "a\x02\x01" "b"},
    {"EdaspRunsIndent",                EDASP, "ab\n\x02" "cd.\n\x02" "ef", "ab\0\x02" "cd.\0\x02" "ef"s},
    {"EdaspRunsCountInLookAhead",      EDASP, "ab\ncd.\n\x02" "ef",    "ab\0cd.\n\x02" "ef"s},
    {"EdaspTabAtWidth8",               EDASP, "ab\n\tcd",              "ab\0\x08" "cd"s},
    {"EdaspSpaceByteIsBlank",          EDASP, "a \x01" "b",            "a\x02" "b"},
    {"VortexRunsAreBlanks",            VORTEX, "a\x02\x01" "b",        "a\x02\x01" "b"},
    {"VortexRunsCountInLookAhead",     VORTEX, "ab\ncd.\n\x02\x01" "ef", "ab\0cd.\n\x02\x01" "ef"s},
    {"VortexFifthCodeStartsNewRun",    VORTEX, "a\x08\x08\x08\x08\x08" "b", "a\x08\x08\x08\x08\x08" "b"},
    {"VortexCharacterEndsRun",         VORTEX, "\x02" "a\x02" "b",     "\x02" "a\x02" "b"},
    {"VortexSoftEndStaysSoft",         VORTEX, "ab\0cd"s,              "ab\0cd"s},
    // The byte 0 of a BK editor file is a line end of its own, not half of a pair.
    {"VortexSoftThenHardEndIsTwoLines", VORTEX, "a\0\nb"s,             "a\n\nb"},
    {"VortexHardThenSoftEndIsTwoLines", VORTEX, "a\n\0b"s,             "a\n\nb"},
    // Control codes of a BK editor file (attribute switches, padding) stay the bytes they were,
    // take no column and are no character of the text: paragraph marks are chosen as if they
    // were not there.
    {"VortexAttributeCodesStay",       VORTEX, "\x14" "ab\x10\x01" "cd", "\x14" "ab\x10\x01" "cd"},
    {"AttributeAfterSentenceEndStillEndsIt", VORTEX, "ab\ncd.\x10\n\x02" "ef", "ab\0cd.\x10\n\x02" "ef"s},
    {"AttributeAtNextLineStartIsPassedOver", VORTEX, "ab\ncd.\n\x14\x02" "ef", "ab\0cd.\n\x14\x02" "ef"s},
    {"PaddingAfterTheLastLine",        VORTEX, "ab\n\x0b\x0b\x0b",         "ab\n\x0b\x0b\x0b"},
    {"EdaspAttributeCodeStays",        EDASP, "a\x12 b",               "a\x12\x01" "b"},
    {"TextControlCodeIsPicture",       TEXT, "a\x14" "b",              "a\xa0" "b"},
};

class ConvertToVortexTest : public testing::TestWithParam<CVortexCase> {};

TEST_P(ConvertToVortexTest, WritesExpectedBytes)
{
    const CVortexCase& c = GetParam();
    EXPECT_EQ(ConvertInTempDir(ConvertToVortex, MakeReader(c.nReader), MakeBKWriter(), c.strIn),
              c.strOut);
}

INSTANTIATE_TEST_SUITE_P(Vortex, ConvertToVortexTest, testing::ValuesIn(g_VortexCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// Until a line after the first has begun with a character, the smallest indentation is
// 1,000,000: the first line end is hard after a sentence only when the next line is indented
// by more blank columns than that.
TEST(ConvertToVortex, FirstLineEndIsHardOnlyPastTheIndentBound)
{
    for (const int nIndent : {1000000, 1000001})
    {
        const std::string strOut = ConvertInTempDir(ConvertToVortex, MakeReader(TEXT), MakeBKWriter(),
                                                    "ab.\n" + S(nIndent) + "cd");
        ASSERT_GE(strOut.size(), 4u);
        EXPECT_EQ(strOut[3], nIndent > 1000000 ? '\n' : '\0') << nIndent;
    }
}

// A line end whose last character is each of these, before a line indented deeper than the
// smallest indentation so far.
struct CSentenceEndCase
{
    char chLast;
    char nLineEnd;
};

const CSentenceEndCase g_SentenceEnds[] =
{
    {'.', '\n'}, {'!', '\n'}, {'?', '\n'}, {':', '\n'}, {';', '\n'},
    {',', '\0'}, {'-', '\0'}, {'a', '\0'}, {')', '\0'},
};

TEST(ConvertToVortex, OnlyFiveMarksEndAParagraph)
{
    for (const CSentenceEndCase& c : g_SentenceEnds)
    {
        const std::string strIn = "ab\ncd"s + c.chLast + "\n  ef";
        const std::string strOut = "ab\0cd"s + c.chLast + c.nLineEnd + "\x02" "ef";
        EXPECT_EQ(ConvertInTempDir(ConvertToVortex, MakeReader(TEXT), MakeBKWriter(), strIn),
                  strOut)
            << c.chLast;
    }
}

// Runs are written as bijective base-8 digits, least significant first; a run longer than
// four digits hold goes out as full runs 8, 8, 8, 8 (4680) and then the rest.
struct CRunCase
{
    int nBlanks;
    std::string strDigits;
};

const CRunCase g_Runs[] =
{
    {1, "\x01"}, {5, "\x05"}, {8, "\x08"}, {9, "\x01\x01"}, {15, "\x07\x01"}, {16, "\x08\x01"},
    {17, "\x01\x02"}, {64, "\x08\x07"}, {65, "\x01\x08"}, {72, "\x08\x08"},
    {73, "\x01\x01\x01"}, {100, "\x04\x04\x01"}, {584, "\x08\x08\x08"},
    {585, "\x01\x01\x01\x01"}, {4680, "\x08\x08\x08\x08"}, {4681, "\x08\x08\x08\x08\x01"},
    {9360, "\x08\x08\x08\x08\x08\x08\x08\x08"},
    {10000, "\x08\x08\x08\x08\x08\x08\x08\x08\x08\x07\x01\x01"},   // 2 x 4680 + 640
};

TEST(ConvertToVortex, RunsAreBijectiveBase8)
{
    for (const CRunCase& c : g_Runs)
        EXPECT_EQ(ConvertInTempDir(ConvertToVortex, MakeReader(TEXT), MakeBKWriter(),
                                   "a" + S(c.nBlanks) + "b"),
                  "a" + c.strDigits + "b")
            << c.nBlanks;
}

// What a Vortex file holds must read back as the run that was written, however long.
TEST(ConvertToVortex, RunsReadBackAsWritten)
{
    for (const CRunCase& c : g_Runs)
    {
        const std::string strVortex = ConvertInTempDir(ConvertToVortex, MakeReader(TEXT),
                                                       MakeBKWriter(), "a" + S(c.nBlanks) + "b");
        EXPECT_EQ(ConvertInTempDir(ConvertToWin, MakeReader(VORTEX), MakeWinStream(ENC_BK_SET),
                                   strVortex),
                  "a" + S(c.nBlanks) + "b")
            << c.nBlanks;
    }
}
} // namespace

TEST(ConvertToVortex, EmptyInputLeavesEmptyFile)
{
    CTempDir dir;
    WriteFileBytes(dir / "in.edp", "");
    CBKFile reader(dir / "in.edp", RUN_EDASP);
    CBKFile writer(dir / "out.vxt");
    ConvertToVortex(&reader, &writer);
    EXPECT_TRUE(FileExists(dir / "out.vxt"));
    EXPECT_EQ(ReadFileBytes(dir / "out.vxt"), "");
}

TEST(ConvertToVortex, ClosesBothStreams)
{
    CTempDir dir;
    WriteFileBytes(dir / "in.edp", "ab\ncd");
    CBKFile reader(dir / "in.edp", RUN_EDASP);
    CBKFile writer(dir / "out.vxt");
    ConvertToVortex(&reader, &writer);
    EXPECT_EQ(reader.Tell(), 0);           // a closed stream is at 0; an open one at the end
    EXPECT_FALSE(writer.WriteByte('x'));   // a closed stream writes nothing
    EXPECT_EQ(ReadFileBytes(dir / "out.vxt"), "ab\0cd"s);
}
