// tests/streams/WinFileTest.cpp: Windows text files read and written in each encoding, the
// encoding that Open(false) settles on and the line it prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

#include "streams/WinFile.h"
#include "support/IconvText.h"
#include "support/ReadToEnd.h"
#include "support/TempDir.h"

namespace {
using CUnits = std::vector<uint16_t>;

// Reads as a converter does (ReadCodesToEnd). A bound on the reads catches a reader that never
// reaches its end.
CUnits ReadUnits(CWinFile& file, size_t nMax)
{
    // nMax has to lie above what the file can honestly give, because a bound set too low would cut
    // a good result short.
    const std::u16string codes = ReadCodesToEnd(file, nMax);
    // The units are copied one by one into plain 16-bit numbers, so the tables can list them in
    // hex and surrogate halves compare like other values.
    return CUnits(codes.begin(), codes.end());
}

// gtest builds a new fixture for each test, so each has a folder of its own and the fixed names
// "in" and "out" do not meet between tests.
class WinFileTest : public testing::Test
{
protected:
    // Opens bytes as a file of the given encoding and returns every code unit read from it;
    // the detection line goes to m_strLine.
    CUnits Read(const std::string& strBytes, int nEncoding)
    {
        // The bytes must be on disk before Open, which looks at them to detect an encoding as well
        // as to read them.
        WriteFileBytes(m_Dir / "in", strBytes);
        CWinFile file(m_Dir / "in", nEncoding);
        // Only one capture of stdout may be active at a time. The result of Open is kept in
        // bOpened and checked after the capture ends, since a failure reported during it would
        // land in the captured text.
        testing::internal::CaptureStdout();
        const bool bOpened = file.Open(false);
        m_strLine = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(bOpened);
        // In these tables no file gives more units than it has bytes: a four-byte UTF-8 sequence
        // gives two, a byte of a code page gives one. One more than the size therefore leaves room
        // for the full result.
        return ReadUnits(file, strBytes.size() + 1);
    }
    // Writes the code units through a fresh writer, closes it and returns the file's bytes.
    std::string Write(const CUnits& units, int nEncoding)
    {
        {
            // The inner block destroys the writer before the file is read back. A high surrogate
            // still waiting for its other half is stored only then: 0041 D83D must end as "A" and
            // EF BF BD although nothing here calls Close.
            CWinFile file(m_Dir / "out", nEncoding);
            EXPECT_TRUE(file.Open(true));
            // WriteChar must report success even for a character the encoding lacks, because a
            // substitute is written for it.
            for (uint16_t ch : units)
                EXPECT_TRUE(file.WriteChar(ch));
        }
        return ReadFileBytes(m_Dir / "out");
    }

    CTempDir m_Dir;
    std::string m_strLine;
};

// "Автоопределение кодировки: <detected>, преобразование будет из: <read as>\n"
std::string DetectionLine(const char* szDetected, const char* szReadAs)
{
    // The two names differ when the caller's choice outweighs the verdict: KOI8R text opened as
    // Windows 1251 prints "KOI8R" first and "Windows 1251" second.
    return std::string("Автоопределение кодировки: ") + szDetected + ", преобразование будет из: "
           + szReadAs + "\n";
}

// Both marks encode U+FEFF, here low byte first. They must be defined above the tables that use
// them, since objects with dynamic initialisation in one source file are initialised in the order
// of their definitions.
const std::string g_strUnicodeMark = "\xFF\xFE";
const std::string g_strUtf8Mark = "\xEF\xBB\xBF";

// ---- Reading -------------------------------------------------------------------------------

struct CReadCase { const char* szName; int nEncoding; std::string strBytes; CUnits units; };
// The fixture supplies Read and the folder, WithParamInterface supplies GetParam. A suite has one
// parameter type, so reading, verdict and writing cases each need a class like this.
class WinFileReadTest : public WinFileTest, public testing::WithParamInterface<CReadCase> {};

// A literal is split after a hex escape when a hex digit follows, because "\x80A" would be taken
// as one escape. Bytes that include NUL need a length or the s suffix, or the string would end at
// the NUL. In E2 82 D0 90 the lead E2 wants two continuations, D0 is none, so U+FFFD comes out and
// D0 90 is read afresh as 0410. F0 9F 98 80 is U+1F600: less 10000 it is F600, whose upper ten
// bits give D83D and lower ten DE00. A sequence cut by the end of the file gives nothing, not
// U+FFFD.
const CReadCase g_ReadCases[] =   // {name, encoding asked for, file bytes, code units read}
{
    // UTF-8: one sequence per call, as many continuation bytes taken as the lead announces; a
    // byte that is no continuation ends the sequence as U+FFFD and begins the next character.
    {"Utf8Ascii",                  ENC_UTF8, "AB",                       {0x41, 0x42}},
    {"Utf8TwoByte",                ENC_UTF8, "\xD0\x90",                 {0x0410}},
    {"Utf8ThreeByte",              ENC_UTF8, "\xE2\x80\x94",             {0x2014}},
    {"Utf8StrayContinuation",      ENC_UTF8, "\x80" "A",                 {0xFFFD, 0x41}},
    // Issue: the byte that broke a sequence was swallowed with it, a line feed too.
    {"Utf8LeadKeepsTheByteThatBreaksIt", ENC_UTF8, "\xD0" "AB",          {0xFFFD, 0x41, 0x42}},
    {"Utf8SlowLeadKeepsTheByteThatBreaksIt", ENC_UTF8, "\xC0" "AB",      {0xFFFD, 0x41, 0x42}},
    {"Utf8ThreeByteCutByAscii",    ENC_UTF8, "\xE2\x82" "AB",            {0xFFFD, 0x41, 0x42}},
    {"Utf8BrokenSequenceKeepsItsLineFeed", ENC_UTF8, g_strUtf8Mark + "X\xD0\nLine",
     {0x58, 0xFFFD, 0x0A, 0x4C, 0x69, 0x6E, 0x65}},
    {"Utf8NewLeadEndsTheSequence", ENC_UTF8, "\xE2\x82\xD0\x90",         {0xFFFD, 0x0410}},
    {"Utf8FFCutShortKeepsWhatFollows", ENC_UTF8, "\xFF" "12A",           {0xFFFD, 0x31, 0x32, 0x41}},
    {"Utf8FETakesSixBytesGivesNul",ENC_UTF8, "\xFE\x80\x80\x80\x80\x80\x80" "A", {0x0000, 0x41}},
    {"Utf8F8TakesFourBytes",       ENC_UTF8, "\xF8\x88\x80\x80\x80" "A", {0xFFFD, 0x41}},
    {"Utf8FCTakesFiveBytes",       ENC_UTF8, "\xFC\x84\x80\x80\x80\x80" "A", {0xFFFD, 0x41}},
    {"Utf8OverlongC0",             ENC_UTF8, "\xC0\x80" "A",             {0xFFFD, 0x41}},
    {"Utf8OverlongC1",             ENC_UTF8, "\xC1\xBF" "A",             {0xFFFD, 0x41}},
    {"Utf8OverlongE0",             ENC_UTF8, "\xE0\x80\xAF" "A",         {0xFFFD, 0x41}},
    {"Utf8OverlongF0",             ENC_UTF8, "\xF0\x8F\xBF\xBF" "A",     {0xFFFD, 0x41}},
    {"Utf8EncodedSurrogate",       ENC_UTF8, "\xED\xA0\x80" "A",         {0xFFFD, 0x41}},
    {"Utf8BeyondU10FFFF",          ENC_UTF8, "\xF4\x90\x80\x80" "A",     {0xFFFD, 0x41}},
    {"Utf8LeadF5",                 ENC_UTF8, "\xF5\x80\x80\x80" "A",     {0xFFFD, 0x41}},
    {"Utf8NulEndsTheSequenceAndStays", ENC_UTF8, std::string("\xE2\0\x94" "A", 4),
     {0xFFFD, 0x0000, 0xFFFD, 0x41}},
    // A NUL at an even offset: "A\0B" alone would have the shape of UTF-16LE.
    {"Utf8NulByte",                ENC_UTF8, std::string("AB\0CD", 5),   {0x41, 0x42, 0x00, 0x43, 0x44}},
    {"Utf8FourByteIsSurrogatePair",ENC_UTF8, "\xF0\x9F\x98\x80" "A",     {0xD83D, 0xDE00, 0x41}},
    {"Utf8FourByteAtEndLosesNoHalf", ENC_UTF8, "A\xF0\x9F\x98\x80",      {0x41, 0xD83D, 0xDE00}},
    {"Utf8U10FFFF",                ENC_UTF8, "\xF4\x8F\xBF\xBF",         {0xDBFF, 0xDFFF}},
    {"Utf8CutTwoByteAtEnd",        ENC_UTF8, "A\xD0",                    {0x41}},
    {"Utf8CutThreeByteAtEnd",      ENC_UTF8, "A\xE2\x80",                {0x41}},
    {"Utf8CutFourByteAtEnd",       ENC_UTF8, "A\xF0\x9F\x98",            {0x41}},
    {"Utf8CutFFAtEnd",             ENC_UTF8, "A\xFF\x80",                {0x41}},
    {"Utf8FFBeforeAControlByte",   ENC_UTF8, "A\xFF\x01",                {0x41, 0xFFFD, 0x01}},
    {"Utf8MarkIsSkipped",          ENC_UTF8, g_strUtf8Mark + "A",        {0x41}},
    {"Utf8MarkAloneIsEmpty",       ENC_UTF8, g_strUtf8Mark,              {}},
    {"Utf8HalfMarkIsText",         ENC_UTF8, "\xEF\xBB" "A",             {0xFFFD, 0x41}},
    {"Utf8CrLfPassesThrough",      ENC_UTF8, "a\r\nb",                   {0x61, 0x0D, 0x0A, 0x62}},
    {"Utf8Empty",                  ENC_UTF8, "",                         {}},
    // UTF-16LE: two bytes per unit, low first; an odd last byte is lost.
    {"Utf16MarkIsSkipped",         ENC_UTF16LE, g_strUnicodeMark + "A\0\x10\x04"s, {0x41, 0x0410}},
    {"Utf16WithoutMark",           ENC_UTF16LE, "A\0\x10\x04"s,          {0x41, 0x0410}},
    {"Utf16MarkAlone",             ENC_UTF16LE, g_strUnicodeMark,        {}},
    {"Utf16OddLengthLosesLastByte",ENC_UTF16LE, g_strUnicodeMark + "A\0B"s, {0x41}},
    {"Utf16OneByte",               ENC_UTF16LE, "A",                     {}},
    {"Utf16SurrogatesPassThrough", ENC_UTF16LE, g_strUnicodeMark + "\x3D\xD8\x00\xDE"s, {0xD83D, 0xDE00}},
    {"Utf16CrLf",                  ENC_UTF16LE, g_strUnicodeMark + "\r\0\n\0"s, {0x0D, 0x0A}},
    // KOI8R: the BK set, except that 0x7F stays U+007F.
    {"Koi8DelStaysDel",            ENC_BK_SET, "\x7F",                    {0x007F}},
    {"Koi8Letters",                ENC_BK_SET, "\xC1\xE1\xDF\xFF",        {0x0430, 0x0410, 0x044A, 0x042A}},
    {"Koi8UnusedBytesAreSpaces",   ENC_BK_SET, "\x80\x9F",                {0x20, 0x20}},
    {"Koi8Pictures",               ENC_BK_SET, "\xA0\xBF",                {0x00B6, 0x2593}},
    {"Koi8ControlBytesPassThrough",ENC_BK_SET, std::string("\0\t\r\n", 4), {0x00, 0x09, 0x0D, 0x0A}},
    {"Koi8ReadsAMarkAsText",       ENC_BK_SET, g_strUtf8Mark,             {0x041E, 0x2565, 0x2593}},
    // Code pages.
    {"Cp866Letters",               ENC_OEM866, "\x80\xAF\xE0\xEF\xF1",   {0x0410, 0x043F, 0x0440, 0x044F, 0x0451}},
    {"Cp866Nul",                   ENC_OEM866, std::string("\0", 1),     {0x0000}},
    {"Cp1251Letters",              ENC_WIN1251, "\xC0\xFF\xA8\xB8",      {0x0410, 0x044F, 0x0401, 0x0451}},
    {"Cp1251UndefinedByte",        ENC_WIN1251, "\x98",                  {0xFFFD}},
    {"Cp1251CrLfPassesThrough",    ENC_WIN1251, "a\r\n",                 {0x61, 0x0D, 0x0A}},
    {"Cp1251ReadsAUnicodeMarkAsText", ENC_WIN1251, g_strUnicodeMark + "A\0"s, {0x044F, 0x044E, 0x41, 0x00}},
};

TEST_P(WinFileReadTest, ReadsExpectedUnits)
{
    // Comparing whole vectors checks the length too, so a surplus unit at the end of the file
    // fails as surely as a wrong one.
    EXPECT_EQ(Read(GetParam().strBytes, GetParam().nEncoding), GetParam().units);
}
// The row's name becomes part of the test's name, so gtest needs it to be unique in the table and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Read, WinFileReadTest, testing::ValuesIn(g_ReadCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST_F(WinFileTest, SeekForgetsThePendingLowSurrogate)
{
    // Five bytes: the pair's sequence fills offsets 0 to 3 and "A" stands at 4.
    WriteFileBytes(m_Dir / "in", "\xF0\x9F\x98\x80" "A");
    CWinFile file(m_Dir / "in", ENC_UTF8);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(file.Open(false));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(file.ReadChar(), 0xD83D);
    // One ReadChar has taken all four bytes though it returned only the high half. The low half is
    // held in the reader, and Tell does not show it.
    EXPECT_EQ(file.Tell(), 4);
    // The position is already 4, so this move changes nothing in the file. Only dropping the held
    // DE00 can make the next read give "A".
    EXPECT_EQ(file.Seek(4, SEEK_SET), 0);
    EXPECT_EQ(file.ReadChar(), 0x41);   // not the low half of the pair
    // After a rewind the pair must come out whole again, which shows that the earlier Seek dropped
    // one held half and left the decoding of pairs intact.
    EXPECT_EQ(file.Seek(0, SEEK_SET), 0);
    EXPECT_EQ(file.ReadChar(), 0xD83D);
    EXPECT_EQ(file.ReadChar(), 0xDE00);
    EXPECT_EQ(file.ReadChar(), 0x41);
}

TEST_F(WinFileTest, ClosedStreamReadsNothingAndWritesNothing)
{
    // The name is of a file that does not exist and Open is not called, so each answer comes from
    // the object's initial state.
    CWinFile file(m_Dir / "none", ENC_UTF8);
    // Zero is also what a real NUL in the text reads as. A caller has to ask IsEOF to tell the two
    // apart.
    EXPECT_EQ(file.ReadChar(), 0);
    EXPECT_FALSE(file.WriteChar(0x41));
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(file.GetTab(), 4);
}

// ---- Which encoding Open(false) reads, and the line it prints ------------------------------

struct CVerdictCase
{
    const char* szName;
    // The encoding handed to the constructor: a request that Open(false) may replace.
    int nAsked;
    std::string strBytes;
    // The name of the verdict reached from the bytes, printed even when the file is then read as
    // something else.
    const char* szDetected;
    // What GetEncoding must return after Open; its name is the second one in the printed line.
    int nReadAs;
};
class WinFileVerdictTest : public WinFileTest, public testing::WithParamInterface<CVerdictCase> {};

// There is no mark here, so the KOI8R verdict has to come from the letters themselves.
const std::string g_strKoi8Text = "\xF0\xD2\xC9\xD7\xC5\xD4 \xCD\xC9\xD2\n";   // Привет мир
// ENC_AUTO takes the verdict as it is. The two Unicode encodings give way to each other when the
// file has the other's mark, but UTF-16LE is kept on a CP-866 verdict, as for "plain". The
// single-byte sets stay as asked whatever is detected, even when a mark is present, which is then
// read as text.
const CVerdictCase g_VerdictCases[] =   // {name, asked for, file bytes, detected, read as}
{
    {"AutoTakesUtf16Mark",        ENC_AUTO,    g_strUnicodeMark + "A\0"s, "Unicode UTF-16LE", ENC_UTF16LE},
    {"AutoTakesUtf8Mark",         ENC_AUTO,    g_strUtf8Mark + "A",      "Unicode UTF-8",    ENC_UTF8},
    {"AutoTakesKoi8",             ENC_AUTO,    g_strKoi8Text,            "KOI8R",            ENC_BK_SET},
    {"AutoOnEmptyFileIs866",      ENC_AUTO,    "",                       "OEM CP-866",       ENC_OEM866},
    {"UnicodeSwitchesToUtf8",     ENC_UTF16LE, g_strUtf8Mark + "A",      "Unicode UTF-8",    ENC_UTF8},
    {"Utf8SwitchesToUnicode",     ENC_UTF8,    g_strUnicodeMark + "A\0"s, "Unicode UTF-16LE", ENC_UTF16LE},
    {"UnicodeKeptOn866Verdict",   ENC_UTF16LE, "plain",                  "OEM CP-866",       ENC_UTF16LE},
    {"Win1251KeptOnKoi8Verdict",  ENC_WIN1251, g_strKoi8Text,            "KOI8R",            ENC_WIN1251},
    {"Win1251KeptOnUtf16Mark",    ENC_WIN1251, g_strUnicodeMark + "A\0"s, "Unicode UTF-16LE", ENC_WIN1251},
    {"Koi8KeptOnUtf8Verdict",     ENC_BK_SET,   g_strUtf8Mark + "A",      "Unicode UTF-8",    ENC_BK_SET},
    {"Oem866KeptOnKoi8Verdict",   ENC_OEM866,  g_strKoi8Text,            "KOI8R",            ENC_OEM866},
};

TEST_P(WinFileVerdictTest, PrintsDetectionLineAndKeepsOrSwitches)
{
    const CVerdictCase& c = GetParam();
    WriteFileBytes(m_Dir / "in", c.strBytes);
    CWinFile file(m_Dir / "in", c.nAsked);
    testing::internal::CaptureStdout();
    const bool bOpened = file.Open(false);
    const std::string strLine = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(bOpened);
    // A switch must show in GetEncoding and not just in the printed line, since a caller has no
    // other way here to learn what the file is read as.
    EXPECT_EQ(file.GetEncoding(), c.nReadAs);
    // The whole output is compared, so a second line or a missing line feed would fail as well.
    EXPECT_EQ(strLine, DetectionLine(c.szDetected, GetEncodingName(c.nReadAs)));
}
INSTANTIATE_TEST_SUITE_P(Verdict, WinFileVerdictTest, testing::ValuesIn(g_VerdictCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(WinFile, EncodingNames)
{
    EXPECT_STREQ(GetEncodingName(ENC_BK_SET), "KOI8R");
    EXPECT_STREQ(GetEncodingName(ENC_OEM866), "OEM CP-866");
    EXPECT_STREQ(GetEncodingName(ENC_WIN1251), "Windows 1251");
    EXPECT_STREQ(GetEncodingName(ENC_UTF8), "Unicode UTF-8");
    EXPECT_STREQ(GetEncodingName(ENC_UTF16LE), "Unicode UTF-16LE");
    // ENC_AUTO is a request to detect and not an encoding, so it shares the name given to unknown
    // codes.
    EXPECT_STREQ(GetEncodingName(ENC_AUTO), "Неизвестно");
    EXPECT_STREQ(GetEncodingName(ENC_KOI8_R), "KOI8-R");   // the standard one: not "KOI8R"
    // Numbers outside the known codes must yield this text on both sides of the range, since the
    // name is asked for before a bad code is refused: Open prints it for 7.
    EXPECT_STREQ(GetEncodingName(7), "Неизвестно");
    EXPECT_STREQ(GetEncodingName(-1), "Неизвестно");
}

// Not even the detection pass can open it: Open fails and prints nothing (the converter
// prints its own failure line).
TEST_F(WinFileTest, UnopenableFileFailsWithoutDetectionLine)
{
    // The two paths can fail at different steps: a missing file cannot be opened at all, while on
    // Linux a directory can be opened for reading and fails only when it is read.
    for (const std::string& strName : {m_Dir / "missing", m_Dir.Path()})   // none; a directory
    {
        CWinFile file(strName, ENC_AUTO);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(file.Open(false)) << strName;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << strName;
        // A failed Open keeps the request. It must not settle on CP-866, which is the verdict for
        // a file that opens and is empty.
        EXPECT_EQ(file.GetEncoding(), ENC_AUTO);
        EXPECT_TRUE(file.IsEOF());
    }
}

TEST_F(WinFileTest, UnknownEncodingCodeOpensNothing)
{
    // The file exists and is readable, so the refusal can only come from the code 7.
    WriteFileBytes(m_Dir / "in", "text");
    CWinFile reader(m_Dir / "in", 7);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.Open(false));
    // Detection runs and prints before the code is refused. Plain ASCII gives CP-866, and 7 is
    // kept as asked, which puts the unknown name in second place.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), DetectionLine("OEM CP-866", "Неизвестно"));
    CWinFile writer(m_Dir / "out", -3);
    EXPECT_FALSE(writer.Open(true));
    // A refused writer must leave no file behind, not even an empty one.
    EXPECT_FALSE(FileExists(m_Dir / "out"));
}

TEST_F(WinFileTest, DetectEncodingLeavesTheStreamClosedAndPrintsNothing)
{
    WriteFileBytes(m_Dir / "in", g_strKoi8Text);
    CWinFile file(m_Dir / "in", ENC_AUTO);
    testing::internal::CaptureStdout();
    // The verdict is only returned. Adopting it and printing the line are left to Open(false), so
    // GetEncoding below still gives ENC_AUTO.
    EXPECT_EQ(file.DetectEncoding(), ENC_BK_SET);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // IsEOF is true for a stream that is not open; a stream left open at the start of this text
    // would say otherwise.
    EXPECT_TRUE(file.IsEOF());
    EXPECT_EQ(file.GetEncoding(), ENC_AUTO);
}

// ---- Writing -------------------------------------------------------------------------------

struct CWriteCase { const char* szName; int nEncoding; CUnits units; std::string strBytes; };
class WinFileWriteTest : public WinFileTest, public testing::WithParamInterface<CWriteCase> {};

// The Unicode encodings store their mark even when no unit is written, and ENC_AUTO writes as
// UTF-16LE. A line feed gains a carriage return except in KOI8R, and one already written is not
// merged with it: 0D 0A gives 0D 0D 0A. In UTF-8 a high surrogate waits for the next unit: with
// D83D D83D DE00 the second high turns the first into U+FFFD, then pairs with DE00 as F0 9F 98 80.
// UTF-16LE stores lone halves unchanged.
const CWriteCase g_WriteCases[] =   // {name, encoding, code units written, file bytes}
{
    {"EmptyKoi8",               ENC_BK_SET,   {},               ""},
    {"Empty866",                ENC_OEM866,  {},               ""},
    {"Empty1251",               ENC_WIN1251, {},               ""},
    {"EmptyUtf8HasMark",        ENC_UTF8,    {},               g_strUtf8Mark},
    {"EmptyUtf16HasMark",       ENC_UTF16LE, {},               g_strUnicodeMark},
    {"AutoWritesUtf16",         ENC_AUTO,    {0x41},           g_strUnicodeMark + "A\0"s},
    {"LineKoi8",                ENC_BK_SET,   {0x41, 0x0A},     "A\n"},
    {"Line866",                 ENC_OEM866,  {0x41, 0x0A},     "A\r\n"},
    {"Line1251",                ENC_WIN1251, {0x41, 0x0A},     "A\r\n"},
    {"LineUtf8",                ENC_UTF8,    {0x41, 0x0A},     g_strUtf8Mark + "A\r\n"},
    {"LineUtf16",               ENC_UTF16LE, {0x41, 0x0A},     g_strUnicodeMark + "A\0\r\0\n\0"s},
    {"CarriageReturnStaysOne",  ENC_WIN1251, {0x0D, 0x0A},     "\r\r\n"},
    {"HanIn866IsQuestionMark",  ENC_OEM866,  {0x4E2D},         "?"},
    {"HanIn1251IsQuestionMark", ENC_WIN1251, {0x4E2D},         "?"},
    {"HanInKoi8IsSpace",        ENC_BK_SET,   {0x4E2D},         " "},
    {"HanInUtf8",               ENC_UTF8,    {0x4E2D},         g_strUtf8Mark + "\xE4\xB8\xAD"},
    {"HanInUtf16",              ENC_UTF16LE, {0x4E2D},         g_strUnicodeMark + "\x2D\x4E"},
    {"Cyrillic866",             ENC_OEM866,  {0x0410, 0x044F, 0x0451}, "\x80\xEF\xF1"},
    {"Cyrillic1251",            ENC_WIN1251, {0x0410, 0x044F, 0x0451}, "\xC0\xFF\xB8"},
    {"CyrillicKoi8YoIsYe",      ENC_BK_SET,   {0x0410, 0x044F, 0x0451}, "\xE1\xD1\xC5"},
    {"ReplacementIn1251",       ENC_WIN1251, {0xFFFD},         "?"},
    {"Koi8DelIsSpace",          ENC_BK_SET,   {0x007F},         " "},
    {"Koi8BlackSquareIsDel",    ENC_BK_SET,   {0x25A0},         "\x7F"},
    {"Utf8Nul",                 ENC_UTF8,    {0x00},           g_strUtf8Mark + std::string("\0", 1)},
    {"Utf8Pair",                ENC_UTF8,    {0xD83D, 0xDE00}, g_strUtf8Mark + "\xF0\x9F\x98\x80"},
    {"Utf8LastPair",            ENC_UTF8,    {0xDBFF, 0xDFFF}, g_strUtf8Mark + "\xF4\x8F\xBF\xBF"},
    {"Utf8LoneLow",             ENC_UTF8,    {0xDE00, 0x41},   g_strUtf8Mark + "\xEF\xBF\xBD" "A"},
    {"Utf8LoneHighThenText",    ENC_UTF8,    {0xD83D, 0x41},   g_strUtf8Mark + "\xEF\xBF\xBD" "A"},
    {"Utf8LoneHighThenLineFeed",ENC_UTF8,    {0xD83D, 0x0A},   g_strUtf8Mark + "\xEF\xBF\xBD\r\n"},
    {"Utf8LoneHighAtClose",     ENC_UTF8,    {0x41, 0xD83D},   g_strUtf8Mark + "A\xEF\xBF\xBD"},
    {"Utf8TwoHighsThenLow",     ENC_UTF8,    {0xD83D, 0xD83D, 0xDE00},
                                             g_strUtf8Mark + "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    {"Utf8PairThenLoneLow",     ENC_UTF8,    {0xD83D, 0xDE00, 0xDE00},
                                             g_strUtf8Mark + "\xF0\x9F\x98\x80\xEF\xBF\xBD"},
    {"Utf16LoneSurrogates",     ENC_UTF16LE, {0xDE00, 0xD83D}, g_strUnicodeMark + "\x00\xDE\x3D\xD8"s},
};

TEST_P(WinFileWriteTest, WritesExpectedBytes)
{
    EXPECT_EQ(Write(GetParam().units, GetParam().nEncoding), GetParam().strBytes);
}
INSTANTIATE_TEST_SUITE_P(Write, WinFileWriteTest, testing::ValuesIn(g_WriteCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST_F(WinFileTest, ExplicitCloseWritesAWaitingHighSurrogateOnce)
{
    CWinFile file(m_Dir / "out", ENC_UTF8);
    ASSERT_TRUE(file.Open(true));
    // Nothing is stored for this unit yet; it waits in the writer for a low half.
    file.WriteChar(0xD83D);
    file.Close();
    // The first Close has stored EF BF BD and ended the wait, so this one must add nothing.
    file.Close();
    // A low half that comes after Close is refused. It cannot complete the pair, whose place
    // U+FFFD has already taken.
    EXPECT_FALSE(file.WriteChar(0xDE00));
    EXPECT_EQ(ReadFileBytes(m_Dir / "out"), g_strUtf8Mark + "\xEF\xBF\xBD");
}

// A writer moved while a high surrogate waits stores it where it stood, not after the move.
TEST_F(WinFileTest, SeekWritesAWaitingHighSurrogateFirst)
{
    CWinFile file(m_Dir / "out", ENC_UTF8);
    ASSERT_TRUE(file.Open(true));
    file.WriteChar(0x41);
    file.WriteChar(0xD83D);
    // Offsets count bytes and include the mark: the mark is at 0 to 2 and "A" at 3, so the waiting
    // unit belongs at 4. Seek stores EF BF BD there, then goes back to 3, where "B" replaces "A".
    // If the wait outlived the move, the three bytes would overwrite "A" and "B" would follow
    // them.
    EXPECT_EQ(file.Seek(3, SEEK_SET), 0);
    file.WriteChar(0x42);
    file.Close();
    EXPECT_EQ(ReadFileBytes(m_Dir / "out"), g_strUtf8Mark + "B\xEF\xBF\xBD");
}

TEST_F(WinFileTest, WritingEmptiesAnExistingFile)
{
    WriteFileBytes(m_Dir / "out", "old contents");
    // KOI8R writes no mark, so the file must be exactly one byte. Without truncation it would read
    // "Ald contents".
    EXPECT_EQ(Write({0x41}, ENC_BK_SET), "A");
}

// ---- Round trips: what a writer stores its reader gives back ------------------------------

TEST_F(WinFileTest, EveryEncodingReadsBackWhatItWrote)
{
    // Привет, мир! — all five encodings hold it; each line feed comes back as CR LF but in KOI8R.
    const CUnits text = {0x041F, 0x0440, 0x0438, 0x0432, 0x0435, 0x0442, 0x2C, 0x20, 0x043C,
                         0x0438, 0x0440, 0x21, 0x0A, 0x61, 0x09, 0x7E, 0x0A};
    // Han, a surrogate pair and é: none of them is in the three single-byte sets, which would
    // store substitutes and break the comparison.
    const CUnits unicodeOnly = {0x4E2D, 0xD83D, 0xDE00, 0x00E9, 0x0A};
    // The loop counts on the codes being consecutive from ENC_BK_SET to ENC_UTF16LE, and the test
    // for ENC_UTF8 on the Unicode ones being last.
    for (int nEncoding = ENC_BK_SET; nEncoding <= ENC_UTF16LE; ++nEncoding)
    {
        CUnits units = text;
        if (nEncoding >= ENC_UTF8)
            units.insert(units.end(), unicodeOnly.begin(), unicodeOnly.end());
        CUnits expected;
        for (uint16_t ch : units)
        {
            // The reader does not fold line ends, so the 0D that the writer added comes back as a
            // unit of its own.
            if (ch == 0x0A && nEncoding != ENC_BK_SET)
                expected.push_back(0x0D);
            expected.push_back(ch);
        }
        // The returned bytes are not needed; the call is made for the file it leaves, which the
        // reader opens next.
        Write(units, nEncoding);
        CWinFile file(m_Dir / "out", nEncoding);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(file.Open(false));
        testing::internal::GetCapturedStdout();
        // Reading back must not switch encodings: the Unicode files have their own marks, and the
        // single-byte sets are kept on any verdict.
        EXPECT_EQ(file.GetEncoding(), nEncoding);
        // The longest case expects 25 units, 22 written and three added carriage returns, so 1000
        // only stops a reader that runs on.
        EXPECT_EQ(ReadUnits(file, 1000), expected) << GetEncodingName(nEncoding);
    }
}

// Every code page character, written and read back.
TEST_F(WinFileTest, CodePagesRoundTripEveryDefinedByte)
{
    std::string strBytes;
    // 98 would not survive in 1251: it reads as U+FFFD, which is written back as "?". The other
    // 254 bytes go into one string used for both code pages.
    for (int b = 0; b < 256; ++b)
        if (b != 0x0A && b != 0x98)   // 0A is written as 0D 0A; 98 is undefined in 1251
            strBytes.push_back(static_cast<char>(b));
    for (int nEncoding : {ENC_OEM866, ENC_WIN1251})
    {
        const CUnits units = Read(strBytes, nEncoding);
        // One unit per byte, control bytes and NUL included. A byte lost or doubled stops the test
        // here, before the comparison.
        ASSERT_EQ(units.size(), strBytes.size());
        // Writing inverts the reading table, so two bytes that read as the same character would
        // show up here as a changed byte.
        EXPECT_EQ(Write(units, nEncoding), strBytes) << GetEncodingName(nEncoding);
    }
}

// ---- Any bytes at all: a defined result, and the end is always reached --------------------

TEST_F(WinFileTest, JunkBytesReachTheEndInEveryEncoding)
{
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The state is
    // carried from one length to the next instead of starting over.
    uint32_t nSeed = 12345;
    // The empty file and the odd lengths matter most: an odd length leaves half a unit at the end
    // in UTF-16LE, and short files often cut a UTF-8 sequence.
    for (size_t nLength : {0u, 1u, 2u, 3u, 7u, 64u, 1000u})
    {
        std::string strBytes;
        for (size_t i = 0; i < nLength; ++i)
        {
            // Unsigned arithmetic wraps modulo 2 to the 32nd, which the generator relies on. The
            // first step gives 3554416254.
            nSeed = nSeed * 1103515245u + 12345u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods. For 3554416254 it is D3.
            strBytes.push_back(static_cast<char>(nSeed >> 24));
        }
        // Starting at ENC_AUTO puts detection itself to the same junk, besides the five fixed
        // encodings.
        for (int nEncoding = ENC_AUTO; nEncoding <= ENC_UTF16LE; ++nEncoding)
        {
            WriteFileBytes(m_Dir / "in", strBytes);
            CWinFile file(m_Dir / "in", nEncoding);
            testing::internal::CaptureStdout();
            ASSERT_TRUE(file.Open(false));
            testing::internal::GetCapturedStdout();
            // Once Open succeeds the encoding is a real one; ENC_AUTO must have been replaced,
            // whatever the bytes were.
            EXPECT_GE(file.GetEncoding(), ENC_BK_SET);
            EXPECT_LE(file.GetEncoding(), ENC_UTF16LE);
            // At most two code units per byte (a four-byte sequence gives two).
            EXPECT_LE(ReadUnits(file, 2 * nLength + 2).size(), 2 * nLength) << nLength;
            // Checked after reading, since the size bound alone would also accept a reader that
            // stopped early.
            EXPECT_TRUE(file.IsEOF()) << nLength << " " << nEncoding;
        }
    }
}

} // namespace
