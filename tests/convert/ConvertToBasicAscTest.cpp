// tests/convert/ConvertToBasicAscTest.cpp: readers of every kind into BASIC ASC sets: line
// ends, tabs, blank runs, the end code and chunk boundaries (streams that do not open: in
// OpenFailureTest).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "convert/Converters.h"
#include "streams/BKASCFile.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/AscSetBytes.h"
#include "support/ConvertHarness.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
// The header file, then the data of every chunk file from #000 on, each checked for its head.
std::string ReadSet(const std::string& strBase)
{
    EXPECT_EQ(ReadFileBytes(strBase + ".bin"), g_strAscHeader);
    std::string strData;
    int nChunks = 0;
    EXPECT_TRUE(ReadAscChunkData(strBase, strData, nChunks)) << "chunk " << nChunks;
    return strData;
}

// Converts strIn, read by makeReader, into the set "out/PROG.asc"; returns the set's data.
std::string ConvertToSet(const CStreamMaker& makeReader, const std::string& strIn)
{
    CTempDir dir;
    WriteFileBytes(dir / "in", strIn);
    {
        std::unique_ptr<CBaseFile> pReader = makeReader(dir / "in");
        CBKASCFile writer(dir / "PROG.asc");
        ConvertToBasicAsc(pReader.get(), &writer);
    }
    return ReadSet(dir / "PROG  .ASC");
}

// A BK file read as plain characters (codes 1..8 are no runs), with the tab width of Windows text.
CStreamMaker MakePlainReader(int nTab)
{
    return [nTab](const std::string& strPath)
    {
        std::unique_ptr<CBaseFile> p(new CBKFile(strPath, RUN_NONE));
        p->SetTab(nTab);
        return p;
    };
}

const CStreamMaker g_Plain4 = MakePlainReader(4);
const CStreamMaker g_Plain8 = MakePlainReader(8);
const CStreamMaker g_Edasp = MakeBKReader(RUN_EDASP);
const CStreamMaker g_Vortex = MakeBKReader(RUN_VORTEX);
const CStreamMaker g_Win1251 = MakeWinStream(ENC_WIN1251);
const CStreamMaker g_Win1251Tab8 = MakeWinStream(ENC_WIN1251, 8);
const CStreamMaker g_Utf8 = MakeWinStream(ENC_UTF8);
} // namespace

struct CBasicAscCase
{
    const char* szName;
    const CStreamMaker* pReader;
    std::string strIn;
    std::string strText;          // the set's data before its end byte
};
const CBasicAscCase g_BasicAscCases[] =   // {name, reader, input bytes, text of the set}
{
    {"EmptyInputIsEndAndSpaces",    &g_Plain4, "",                   ""},
    {"CrLfIsOneLineEnd",            &g_Plain4, "a\r\nb\r\n",         "a\nb\n"},
    {"LfCrIsOneLineEnd",            &g_Plain4, "a\n\rb",             "a\nb"},
    {"LoneCrJoinsLines",            &g_Plain4, "a\rb\rc",            "abc"},
    {"CodeZeroIsLineEnd",           &g_Plain4, "abcdef\0\tx"s,      "abcdef\n    x"},
    {"TabToStopOfFour",             &g_Plain4, "a\tb",               "a   b"},
    {"TabAtColumnFourIsFour",       &g_Plain4, "abcd\tb",            "abcd    b"},
    {"TabAtLineStartAfterLongLine", &g_Plain4, "abcdefghij\n\tx\n\ty", "abcdefghij\n    x\n    y"},
    {"CrDoesNotMoveColumn",         &g_Plain4, "ab\r\tx",            "ab  x"},
    {"TabWidthEightFromOption",     &g_Plain8, "a\tb\tc",            "a       b       c"},
    {"RunCodesOfTextAreGlyphs",     &g_Plain4, "\x03x\x01",          "\xA2x\x7F"},
    {"ControlCodesMapped",          &g_Plain4, "\x0C\x1B\x1F",       "\x2B\xB1\xAD"},
    {"EndCodeInsideInputStored",    &g_Plain4, "ab\x1A" "cd",        "ab\x1A" "cd"},
    {"Text255FillsOneChunk",        &g_Plain4, std::string(255, 'x'), std::string(255, 'x')},
    {"Text256NeedsSecondChunk",     &g_Plain4, std::string(256, 'x'), std::string(256, 'x')},
    {"TabCrossingChunkBoundary",    &g_Plain4, std::string(254, 'x') + "\tz",
                                               std::string(254, 'x') + "  z"},
    {"WinCrLfLines",                &g_Win1251, "10 PRINT\r\n20 END\r\n", "10 PRINT\n20 END\n"},
    {"WinTabWidthFour",             &g_Win1251, "a\tb\r\n\tc",     "a   b\n    c"},
    {"WinTabOptionEight",           &g_Win1251Tab8, "a\tb",          "a       b"},
    {"WinRussianLetters",           &g_Win1251, "\xCF\xD0\xC8\xC2\xC5\xD2 \xB8", "\xF0\xF2\xE9\xF7\xE5\xF4 \xC5"},
    {"WinRunCodesAreGlyphs",        &g_Win1251, "\x03x\x08",        "\xA2x\x7F"},
    {"Utf8MarkIsNoText",            &g_Utf8,   "\xEF\xBB\xBF" "ab\r\n", "ab\n"},
    {"BKLettersKept",               &g_Edasp,  "\xF0\xF2\xE9\xD7\xE5\xD4",  "\xF0\xF2\xE9\xD7\xE5\xD4"},
    // Blank runs came out as the glyphs of the codes 1..8 instead of spaces.
    {"EdaspRunIsSpaces",            &g_Edasp,  "ab\x03" "cd",        "ab   cd"},
    {"EdaspRunBytesAddUp",          &g_Edasp,  "\x07\x03x",          std::string(10, ' ') + "x"},
    {"EdaspIndentedLines",          &g_Edasp,  "\x04" "10 A\n\x08\x04" "20 B\n",
                                               "    10 A\n" + std::string(12, ' ') + "20 B\n"},
    {"EdaspRunThenTab",             &g_Edasp,  "\x02\tx",            std::string(8, ' ') + "x"},
    {"EdaspRunEndsAtText",          &g_Edasp,  "\x03" "a\x03",       "   a   "},
    {"VortexRunIsBase8",            &g_Vortex, "\x02\x01x",          std::string(10, ' ') + "x"},
    {"VortexThreeOnes",             &g_Vortex, "\x01\x01\x01x",      std::string(73, ' ') + "x"},
    {"VortexIndentedLines",         &g_Vortex, "\x04" "10 A\0\x04\x01" "20 B\n"s,
                                               "    10 A\n" + std::string(12, ' ') + "20 B\n"},
    {"VortexRunEndsAtText",         &g_Vortex, "\x05" "a\x05",       "     a     "},
    {"VortexRunEndsAtCr",           &g_Vortex, "\x03\r\x03" "a",     "      a"},
    {"VortexRunCountsForTab",       &g_Vortex, "\x02\x01\tx",        std::string(16, ' ') + "x"},
};

void PrintTo(const CBasicAscCase& c, std::ostream* os) { *os << c.szName; }

class ConvertToBasicAscTest : public testing::TestWithParam<CBasicAscCase> {};

TEST_P(ConvertToBasicAscTest, WritesExpectedSet)
{
    EXPECT_EQ(ConvertToSet(*GetParam().pReader, GetParam().strIn), AscSetData(GetParam().strText));
}

INSTANTIATE_TEST_SUITE_P(BasicAsc, ConvertToBasicAscTest, testing::ValuesIn(g_BasicAscCases),
                         [](const auto& info) { return std::string(info.param.szName); });

namespace {
// A reader that opens and is at its end before the first read.
class CEndedReader : public CBaseFile
{
public:
    CEndedReader() : CBaseFile("ended") {}
    bool Open(bool) override { return true; }
};
} // namespace

// A set made of the header alone is refused by its own reader; chunk 0 makes it an empty text.
TEST(ConvertToBasicAsc, ReaderAtEndStillGetsChunkZero)
{
    CTempDir dir;
    CEndedReader reader;
    {
        CBKASCFile writer(dir / "P.asc");
        ConvertToBasicAsc(&reader, &writer);
    }
    EXPECT_EQ(ReadSet(dir / "P     .ASC"), AscSetData(""));
    CBKASCFile set(dir / "P     .ASC.bin");
    EXPECT_TRUE(set.Open(false));
}

TEST(ConvertToBasicAsc, BKTextThroughSetAndBack)   // E -> B -> E keeps the characters and lines
{
    CTempDir dir;
    WriteFileBytes(dir / "in.edp", "\x04" "10 \xF0\xF2\xE9\xD7\xE5\xD4\n\x08\x04" "20 END\n");
    {
        CBKFile reader(dir / "in.edp", RUN_EDASP);
        CBKASCFile writer(dir / "prog.asc");
        ConvertToBasicAsc(&reader, &writer);
    }
    {
        CBKASCFile reader(dir / "prog  .ASC.bin");
        CBKFile writer(dir / "out");
        ConvertToWin(&reader, &writer);
    }
    EXPECT_EQ(ReadFileBytes(dir / "out"),
              "    10 \xF0\xF2\xE9\xD7\xE5\xD4\n" + std::string(12, ' ') + "20 END\n");
}

TEST(ConvertToBasicAsc, WindowsTextThroughSetAndBack)   // W -> B -> W over several chunks
{
    CTempDir dir;
    std::string strIn = "\xEF\xBB\xBF", strOut = "\xEF\xBB\xBF";
    for (int i = 10; i < 70; ++i)
    {
        const std::string strNumber = std::to_string(i);
        strIn += "\t" + strNumber + " PRINT \"ПРИВЕТ, ёлка\"\tX\r\n";
        strOut += "    " + strNumber + " PRINT \"ПРИВЕТ, елка\" X\r\n";
    }
    WriteFileBytes(dir / "prog.txt", strIn);
    {
        CWinFile reader(dir / "prog.txt", ENC_UTF8);
        CBKASCFile writer(dir / "prog.asc");
        ConvertToBasicAsc(&reader, &writer);
    }
    EXPECT_TRUE(FileExists(dir / "prog  .ASC #004.bin"));
    {
        CBKASCFile reader(dir / "prog  .ASC.bin");
        CWinFile writer(dir / "back.txt", ENC_UTF8);
        ConvertToWin(&reader, &writer);
    }
    EXPECT_EQ(ReadFileBytes(dir / "back.txt"), strOut);
}

// An input that is itself a file of the set its output name leads to: the set never
// overwrites it, whether it is the header file or a chunk file.
TEST(ConvertToBasicAsc, InputInsideTheSetIsNeverOverwritten)
{
    for (const char* szInput : {"README.ASC.bin", "README.ASC #000.bin"})
    {
        CTempDir dir;
        const std::string strIn = std::string(300, 'x') + "\n";
        WriteFileBytes(dir / szInput, strIn);
        {
            CBKFile reader(dir / szInput, RUN_EDASP);
            CBKASCFile writer(dir / "README.asc");
            ConvertToBasicAsc(&reader, &writer);
        }
        EXPECT_EQ(ReadFileBytes(dir / szInput), strIn) << szInput;
    }
}
