// tests/convert/ConvertToWinTest.cpp: BK and Windows readers into Windows text.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert/Converters.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/ConvertHarness.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
struct CWinCase
{
    const char* szName;
    ERunFormat nFormat;           // of the BK reader
    int nTab;                     // 0: the reader's default (8)
    std::string strIn;
    std::string strOut;           // KOI8R writer: the BK set, line feeds as 0A
};

void PrintTo(const CWinCase& c, std::ostream* os) { *os << c.szName; }

const std::string S(int n) { return std::string(static_cast<size_t>(n), ' '); }

const CWinCase g_WinCases[] =   // {name, reader format, tab, BK bytes in, KOI8R bytes out}
{
    {"VortexRunThree",            RUN_VORTEX, 0, "\x03",             S(3)},
    {"VortexRunTwoThenOne",       RUN_VORTEX, 0, "\x02\x01",         S(10)},
    {"VortexRunEightThenOne",     RUN_VORTEX, 0, "\x08\x01",         S(16)},
    {"VortexRunEightEight",       RUN_VORTEX, 0, "\x08\x08",         S(72)},
    {"VortexRunOneOneOne",        RUN_VORTEX, 0, "\x01\x01\x01",     S(73)},
    {"VortexRunsAroundLetter",    RUN_VORTEX, 0, "\x05" "a\x05",     S(5) + "a" + S(5)},
    {"VortexRunOfFourDigitsMax",  RUN_VORTEX, 0, "\x08\x08\x08\x08", S(4680)},
    // A run holds at most four codes: a fifth one starts a new run, so junk cannot explode.
    {"VortexFifthCodeStartsNewRun", RUN_VORTEX, 0, "\x08\x08\x08\x08\x02", S(4682)},
    {"EdaspRunsAddUp",            RUN_EDASP,  0, "\x07\x03",         S(10)},
    {"EdaspTwoThenOneIsThree",    RUN_EDASP,  0, "\x02\x01",         S(3)},
    {"EdaspSevenSevenThree",      RUN_EDASP,  0, "\x07\x07\x03",     S(17)},
    {"TabAtColumnZero",           RUN_VORTEX, 0, "\tx",              S(8) + "x"},
    {"TabAtColumnThree",          RUN_VORTEX, 0, "abc\tx",           "abc" + S(5) + "x"},
    {"TabOnStopIsWholeWidth",     RUN_VORTEX, 0, "abcdefgh\tx",      "abcdefgh" + S(8) + "x"},
    {"TabWidthFourAtColumnFive",  RUN_VORTEX, 4, "abcde\tx",         "abcde" + S(3) + "x"},
    {"TabAfterRunCountsTheRun",   RUN_VORTEX, 0, "\x02\x01\tx",      S(16) + "x"},
    {"TabEndsTheRun",             RUN_VORTEX, 0, "\x01\t\x01x",      S(9) + "x"},
    {"CrLfIsOneLineFeed",         RUN_VORTEX, 0, "ab\r\nc",          "ab\nc"},
    {"LoneCrJoinsLines",          RUN_VORTEX, 0, "ab\rc",            "abc"},
    {"ByteZeroIsLineFeed",        RUN_VORTEX, 0, "ab\0c"s,           "ab\nc"},
    {"LineFeedResetsColumn",      RUN_VORTEX, 0, "abc\n\tx",         "abc\n" + S(8) + "x"},
    {"ControlCodesVanish",        RUN_VORTEX, 0, "a\x0c\x1b\x1a" "b", "ab"},
    {"DroppedCodeEndsRun",        RUN_VORTEX, 0, "\x02\x1b\x01x",    S(3) + "x"},
    {"BlackSquarePassesThrough",  RUN_VORTEX, 0, "\x7f",             "\x7f"},
    {"RussianLettersPassThrough", RUN_VORTEX, 0, "\xe1\xc2",         "\xe1\xc2"},
    {"EmptyInput",                RUN_VORTEX, 0, "",                 ""},
    {"NoFinalLineFeedAdded",      RUN_VORTEX, 0, "ab",               "ab"},
    // One byte more than its length word says: a 40 0C header, not a tape file (see below).
    {"HeaderSkipped",             RUN_VORTEX, 0, "\x40\x0c\x08\x00" "junktext!"s, "text!"},
    {"HeaderOffsetPastEnd",       RUN_VORTEX, 0, "\x40\x0c\xff\x00" "text"s,    ""},
    {"HeaderWithoutOffsetStartsAtZero", RUN_VORTEX, 0, "\x40\x0c",   "@"},
    {"NoHeaderKeepsFirstBytes",   RUN_VORTEX, 0, "\x40\x0d" "ab",    "@ab"},
    {"OneByteFile",               RUN_VORTEX, 0, "x",                "x"},
    // A BK tape file: load address, then a length word that equals the size of the rest. Its
    // text starts at byte 4, and the 40 0C rule looks at the text from there.
    {"TapeFileStartsAtByteFour",  RUN_VORTEX, 0, "\x00\x02\x05\x00" "hello"s, "hello"},
    {"TapeFileEdasp",             RUN_EDASP,  0, "\x00\x02\x04\x00" "he\x03y"s, "he   y"},
    {"TapeFileOfFourBytesIsEmpty", RUN_VORTEX, 0, "\x00\x02\x00\x00"s, ""},
    {"LengthWordNotMatchingIsText", RUN_VORTEX, 0, "AB\x07\x00" "xyz"s, "AB" + S(7) + "\nxyz"},
    // Issue: a tape file loaded at 0C40 was taken for a 40 0C header and lost its text.
    {"TapeFileLoadedAt0C40",      RUN_VORTEX, 0, "\x40\x0c\x08\x00" "junktext"s, "junktext"},
    {"TapeFileThenEditorHeader",  RUN_VORTEX, 0, "\x00\x02\x0a\x00" "\x40\x0c\x06\x00" "xytext"s, "text"},
    {"ShorterThanATapeHead",      RUN_VORTEX, 0, "\x00\x02\x00"s,  "\n" + S(2) + "\n"},
};

class ConvertToWinTest : public testing::TestWithParam<CWinCase> {};

TEST_P(ConvertToWinTest, WritesExpectedBytes)
{
    const CWinCase& c = GetParam();
    EXPECT_EQ(ConvertInTempDir(ConvertToWin, MakeBKReader(c.nFormat), MakeWinStream(ENC_BK_SET, 0),
                               c.strIn),
              c.strOut);
}

INSTANTIATE_TEST_SUITE_P(Win, ConvertToWinTest, testing::ValuesIn(g_WinCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace

TEST(ConvertToWin, TabWidthIsTheReaders)
{
    const std::string strOut = ConvertInTempDir(ConvertToWin, MakeBKReader(RUN_VORTEX),
                                                MakeWinStream(ENC_BK_SET, 0), "a\tb");
    EXPECT_EQ(strOut, "a" + S(7) + "b");   // the writer's width (4) plays no part
}

TEST(ConvertToWin, ByteOrderMarkIsNotText)
{
    for (const auto& [nEncoding, strIn] : {std::pair<int, std::string>{ENC_UTF8, "\xef\xbb\xbfok"},
                                           {ENC_UTF16LE, "\xff\xfeo\0k\0"s}})
        EXPECT_EQ(ConvertInTempDir(ConvertToWin, MakeWinStream(nEncoding, 0),
                                   MakeWinStream(ENC_BK_SET, 0), strIn),
                  "ok")
            << nEncoding;
}

TEST(ConvertToWin, WriterNeverEmptiesTheFileBeingRead)
{
    CTempDir dir;
    WriteFileBytes(dir / "in.vxt", "precious");
    std::filesystem::create_symlink(dir / "in.vxt", dir / "in.txt");
    CBKFile reader(dir / "in.vxt");
    CWinFile writer(dir / "in.txt", ENC_UTF8);
    testing::internal::CaptureStdout();
    ConvertToWin(&reader, &writer);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Ошибка! " + (dir / "in.txt") + " не открывается.\n");
    EXPECT_EQ(ReadFileBytes(dir / "in.vxt"), "precious");
}
