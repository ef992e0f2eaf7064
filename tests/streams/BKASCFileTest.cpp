// tests/streams/BKASCFileTest.cpp: BASIC ASC sets: layout, names, the reader's checks,
// positions inside a set, and what a writer does when a chunk cannot be written.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/Converters.h"
#include "streams/BKASCFile.h"
#include "streams/BKFile.h"
#include "support/AscSetBytes.h"
#include "support/ReadToEnd.h"
#include "support/TempDir.h"
#include "support/TextPicture.h"

using namespace std::string_literals;

namespace {
// Compared with std::string values, so it is the content that counts and not the pointer. It is
// distinct from "", which stands for a chunk file that exists and is empty.
const char* const MISSING = "<missing>";                  // a chunk file that is not there

// Every chunk file from #000 on until the first missing one, each checked for its head and
// size; returns their data one after another.
std::string ReadChunkData(const std::string& strBase)
{
    // Both variables are filled by the call below; nChunks is used only to name the chunk at which
    // reading failed.
    std::string strData;
    int nChunks = 0;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failure the data gathered so far is still returned, and the caller compares it as
    // usual.
    EXPECT_TRUE(ReadAscChunkData(strBase, strData, nChunks)) << "chunk " << nChunks;
    return strData;
}

// Writes the code units of strText, then the end code and the last chunk, as the converter does.
void WriteSet(const std::string& strName, const std::u16string& strText)
{
    // The stream lives only as long as this function. The tests look at the files after it
    // returns, when the stream has been destroyed and the set is in place.
    CBKASCFile set(strName);
    // A failed ASSERT leaves only this function; the calling test goes on and then fails on the
    // files it does not find.
    ASSERT_TRUE(set.Open(true));
    // Nothing is filtered here, so a 26 inside strText reaches the set as well.
    for (const char16_t ch : strText)
        set.WriteChar(ch);
    // The end code takes a byte of its own: after 255 letters it fills the first chunk exactly,
    // after 256 it opens a second one.
    set.WriteChar(26);
    // Writes the last, partly filled chunk padded with spaces. When the end code has just filled a
    // chunk, this must still succeed and must not add an empty one.
    EXPECT_TRUE(set.FlushChunk());
}

std::u16string Widen(const std::string& str)   // bytes 0..255 as code units of the same value
{ return std::u16string(str.begin(), str.end()); }

// Text that is not the same in any two neighbouring chunks, so a misplaced chunk shows.
std::string Letters(size_t nCount, size_t nFirst = 0)
{
    std::string str;
    // The letter depends only on the absolute index, so Letters(44, 256) equals the last 44
    // letters of Letters(300), and tests can name any slice of a longer text. The i / 7 term
    // shifts the alphabet every seven letters: index 0 gives 'a', 256 gives 'g' (36 + 256 = 292,
    // remainder 6) and 512 gives 'n'. The result is plain a to z, so it never holds the end code.
    for (size_t i = nFirst; i < nFirst + nCount; ++i)
        str += static_cast<char>('a' + (i / 7 + i) % 26);
    return str;
}
} // namespace

// ---- the writer: chunk boundaries ----

struct CAscLayoutCase { const char* szName; size_t nText; int nChunks; };
// The number of chunks is nText / 256 + 1 in whole numbers, because the end code needs one byte
// more: 255 gives 1, 256 and 511 give 2, 512 gives 3.
const CAscLayoutCase g_AscLayoutCases[] =   // {name, text bytes, chunk files}
{
    {"EmptyTextIsOneChunkOfEndAndSpaces",  0,   1},
    {"OneByte",                            1,   1},
    {"Text255FillsOneChunkWithEnd",        255, 1},
    {"Text256PutsEndInSecondChunk",        256, 2},
    {"Text257",                            257, 2},
    {"Text511FillsTwoChunks",              511, 2},
    {"Text512NeedsThird",                  512, 3},
};

// googletest finds this by the argument's type, so it must be in the same namespace as the struct.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const CAscLayoutCase& c, std::ostream* os) { *os << c.szName; }

class AscLayoutTest : public testing::TestWithParam<CAscLayoutCase> {};

// Checks the set from outside, by its files, without using the reader under test.
TEST_P(AscLayoutTest, WritesHeaderAndChunks)
{
    CTempDir dir;
    const std::string strText = Letters(GetParam().nText);
    // PROGRAM has seven letters and is cut to six, so the files looked for below begin with
    // PROGRA.
    WriteSet(dir / "PROGRAM.asc", Widen(strText));
    EXPECT_EQ(ReadFileBytes(dir / "PROGRA.ASC.bin"), g_strAscHeader);
    // Numbers start at 0, so the last chunk is nChunks - 1. Its presence together with the absence
    // of the next number fixes the count: for 256 letters #001 must exist and #002 must not.
    EXPECT_TRUE(FileExists(AscChunkName(dir / "PROGRA.ASC", GetParam().nChunks - 1)));
    EXPECT_FALSE(FileExists(AscChunkName(dir / "PROGRA.ASC", GetParam().nChunks)));
    // AscSetData gives the text with its end code and the padding, so this also checks what fills
    // the rest of the last chunk.
    EXPECT_EQ(ReadChunkData(dir / "PROGRA.ASC"), AscSetData(strText));
    EXPECT_FALSE(FileExists(dir / "PROGRAM.asc"));   // the given name is never a file of the set
}

INSTANTIATE_TEST_SUITE_P(BKASCFile, AscLayoutTest, testing::ValuesIn(g_AscLayoutCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// The writer treats 26 as an ordinary byte and does not stop at it; it is the reader that ends the
// text there.
TEST(BKASCFile, CharactersAfterEndCodeAreStoredToo)
{
    CTempDir dir;
    // The literal is split after \x1A because c and d are hex digits and would be taken into the
    // escape.
    WriteSet(dir / "P", u"ab\x1A" u"cd");
    // P is padded with five blanks to six characters before .ASC.
    EXPECT_EQ(ReadChunkData(dir / "P     .ASC"), AscSetData("ab\x1A" "cd"));
}

// The mapping is not one to one: ё takes C5, the byte of е, and \r is stored as 00, which the
// reader gives back as code 0. Text with such characters cannot be expected to come back as it
// was.
TEST(BKASCFile, WriterMapsCodesThroughBKSet)
{
    CTempDir dir;
    WriteSet(dir / "P", u"\u0430\u042A\u25A0\u0451\u0401\r\x03\t\n");
    // The expected bytes include a 00, so the s suffix is needed: as a plain C string the literal
    // would end there and the codes after it would go unchecked.
    EXPECT_EQ(ReadChunkData(dir / "P     .ASC"), AscSetData("\xC1\xFF\x7F\xC5 \x00\xA2\t\n"s));
}

// ---- the writer: names ----

struct CAscWriterNameCase { const char* szName; const char* szGiven; const char* szBase; };
// The base is the last path part up to its first dot, cut or padded to six characters, then .ASC.
// Characters are counted as well-formed UTF-8 sequences, and a byte that belongs to none counts as
// one: ПРОГРАММА keeps six letters of two bytes each, while ED A0 80 counts as three and leaves
// room only for abc.
const CAscWriterNameCase g_AscWriterNameCases[] =   // {name, name given, base name of the set}
{
    {"LongNameCutToSix",        "PROGRAM.asc",          "PROGRA.ASC"},
    {"ShortNamePadded",         "AB.asc",               "AB    .ASC"},
    {"NoExtension",             "README",               "README.ASC"},
    {"CutAtFirstDot",           "A.B.asc",              "A     .ASC"},
    {"ExtensionPlaysNoPart",    "PROGRAM.txt.bak",      "PROGRA.ASC"},
    {"DotFile",                 ".asc",                 "      .ASC"},
    {"SpacesKept",              "MY PROG.asc",          "MY PRO.ASC"},
    {"DirectoryStaysInFront",   "out/PROGRAM.asc",      "out/PROGRA.ASC"},
    {"DotInDirectoryNotACut",   "v1.2/AB.asc",          "v1.2/AB    .ASC"},
    {"DirectoryOnlyDot",        "v1.2/README",          "v1.2/README.ASC"},
    {"CyrillicLetterIsOneChar", "ПРОГРАММА.asc",        "ПРОГРА.ASC"},
    {"CyrillicShortPadded",     "Ёж.asc",               "Ёж    .ASC"},
    {"FourByteCharIsOne",       "\xF0\x9F\x98\x80" "abcdefg",  "\xF0\x9F\x98\x80" "abcde.ASC"},
    {"StrayByteIsOneChar",      "\xFF" "abcdefg.asc",   "\xFF" "abcde.ASC"},
    {"CutSequenceIsOneChar",    "\xD0" "abcdefg",       "\xD0" "abcde.ASC"},
    {"OverlongBytesEachOne",    "\xC0\xAF" "abcdef",    "\xC0\xAF" "abcd.ASC"},
    {"OverlongThreeBytesEachOne", "\xE0\x80\x80" "abcdef", "\xE0\x80\x80" "abc.ASC"},
    {"SurrogateBytesEachOne",   "\xED\xA0\x80" "abcdef", "\xED\xA0\x80" "abc.ASC"},
    {"SequenceCutAtDot",        "\xE2\x82.asc",         "\xE2\x82" "    .ASC"},
};

void PrintTo(const CAscWriterNameCase& c, std::ostream* os) { *os << c.szName; }

class AscWriterNameTest : public testing::TestWithParam<CAscWriterNameCase> {};

// The text is the same in all rows and fits in one chunk, so only the naming can make a row fail.
TEST_P(AscWriterNameTest, NamesHeaderAndChunks)
{
    CTempDir dir;
    // The writer does not create directories, so those named in the table must be there first.
    // They are made for each row, also where the row does not use them.
    mkdir((dir / "out").c_str(), 0777);
    mkdir((dir / "v1.2").c_str(), 0777);
    WriteSet(dir / GetParam().szGiven, u"10 PRINT");
    const std::string strBase = dir / GetParam().szBase;
    EXPECT_EQ(ReadFileBytes(strBase + ".bin"), g_strAscHeader);
    EXPECT_EQ(ReadChunkData(strBase), AscSetData("10 PRINT"));
    // No name in the table equals a name of its own set, so a file found here would be a stray
    // one.
    EXPECT_FALSE(FileExists(dir / GetParam().szGiven));
}

INSTANTIATE_TEST_SUITE_P(BKASCFile, AscWriterNameTest, testing::ValuesIn(g_AscWriterNameCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// ---- the reader: names ----

struct CAscReaderNameCase
{ const char* szName; const char* szHeader; const char* szBase; bool bOpens; };
// The last path part must end in exactly ".bin", in lower case. For a refused row szBase is where
// a looser rule would look for chunks: cutting 'sets.bin/README' at its last dot would lead to
// 'sets', so a chunk is laid there as bait.
const CAscReaderNameCase g_AscReaderNameCases[] =   // {name, header file, base of chunks, opens}
{
    {"WritersOwnName",        "PROGRA.ASC.bin",           "PROGRA.ASC",           true},
    {"DirectoryWithDot",      "sets/v1.2/PROGRA.ASC.bin", "sets/v1.2/PROGRA.ASC", true},
    {"ShortName",             "P.bin",                    "P",                    true},
    {"OnlyExtension",         ".bin",                     "",                     true},
    {"SpacesInName",          "MY PROG  .bin",            "MY PROG  ",            true},
    {"LongerThanOldBuffer",   "a_basic_program_with_a_long_name.bin",
                              "a_basic_program_with_a_long_name",                 true},
    {"Cyrillic",              "ПРОГРАММА.bin",            "ПРОГРАММА",            true},
    {"NoDot",                 "README",                   "README",               false},
    {"DotOnlyInDirectory",    "sets/v1.2/README",         "sets/v1.2/README",     false},
    {"BinOnlyInDirectory",    "sets.bin/README",          "sets",                 false},
    {"UpperCaseBin",          "PROG.BIN",                 "PROG",                 false},
    {"BinNotLast",            "PROG.bin.bak",             "PROG.bin",             false},
    {"LongerExtension",       "PROG.binx",                "PROG",                 false},
    {"ShorterExtension",      "PROG.bi",                  "PROG",                 false},
};

void PrintTo(const CAscReaderNameCase& c, std::ostream* os) { *os << c.szName; }

class AscReaderNameTest : public testing::TestWithParam<CAscReaderNameCase> {};

// Header and chunk are both valid in all rows, so the name alone decides whether the set opens.
TEST_P(AscReaderNameTest, FindsChunksOrRefuses)
{
    CTempDir dir;
    // The parent must come before sets/v1.2, because mkdir makes one level at a time.
    mkdir((dir / "sets").c_str(), 0777);
    mkdir((dir / "sets/v1.2").c_str(), 0777);
    mkdir((dir / "sets.bin").c_str(), 0777);
    WriteFileBytes(dir / GetParam().szHeader, g_strAscHeader);
    WriteFileBytes(AscChunkName(dir / GetParam().szBase, 0), AscChunk(AscSetData("10 END")));
    CBKASCFile set(dir / GetParam().szHeader);
    EXPECT_EQ(set.Open(false), GetParam().bOpens);
    EXPECT_EQ(ReadCodesToEnd(set), GetParam().bOpens ? u"10 END" : u"");   // a refused set yields nothing
}

INSTANTIATE_TEST_SUITE_P(BKASCFile, AscReaderNameTest, testing::ValuesIn(g_AscReaderNameCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// ---- the reader: refusals ----

struct CAscRefusalCase { const char* szName; std::string strHeader; std::string strChunk0; };
// Each row spoils one thing: those that change the header keep a good chunk 0, and those that
// change chunk 0 keep a good header. Words are stored low byte first, so 00 01 is a count of 256
// and FF 00 is 255. The s suffix keeps the 00 bytes, and the literal is split before "10 END"
// because the digits would run into the escape \x01.
const CAscRefusalCase g_AscRefusalCases[] =   // {name, header file, chunk 0 (MISSING: no file)}
{
    {"HeaderOfSevenBytes",      g_strAscHeader + "\0"s,        "\xEE\x3D\x00\x01" "10 END\x1A"s},
    {"HeaderOfFiveBytes",       g_strAscHeader.substr(0, 5),   "\xEE\x3D\x00\x01" "10 END\x1A"s},
    {"HeaderEmpty",             "",                            "\xEE\x3D\x00\x01" "10 END\x1A"s},
    {"HeaderDataWordOne",       "\xEE\x3D\x02\x00\x01\x00"s,   "\xEE\x3D\x00\x01" "10 END\x1A"s},
    {"HeaderOtherAddress",      "\xEF\x3D\x02\x00\x00\x00"s,   "\xEE\x3D\x00\x01" "10 END\x1A"s},
    {"HeaderCountFour",         "\xEE\x3D\x04\x00\x00\x00"s,   "\xEE\x3D\x00\x01" "10 END\x1A"s},
    {"ChunkZeroMissing",        g_strAscHeader,                MISSING},
    {"ChunkZeroEmpty",          g_strAscHeader,                ""},
    {"ChunkZeroHalfAWord",      g_strAscHeader,                "\xEE"},
    {"ChunkZeroOnlyAddress",    g_strAscHeader,                "\xEE\x3D"},
    {"ChunkZeroOtherAddress",   g_strAscHeader,                "\xEF\x3D\x00\x01" "10 END\x1A"s},
    {"ChunkZeroCount255",       g_strAscHeader,                "\xEE\x3D\xFF\x00" "10 END\x1A"s},
    {"ChunkZeroIsHeaderLayout", g_strAscHeader,                "\xEE\x3D\x02\x00\x00\x00"s},
};

void PrintTo(const CAscRefusalCase& c, std::ostream* os) { *os << c.szName; }

class AscRefusalTest : public testing::TestWithParam<CAscRefusalCase> {};

TEST_P(AscRefusalTest, OpenFailsAndNothingIsRead)
{
    CTempDir dir;
    WriteFileBytes(dir / "P.bin", GetParam().strHeader);
    // An empty string still creates a file of no bytes, a different case from having no chunk 0 at
    // all.
    if (GetParam().strChunk0 != MISSING)
        WriteFileBytes(dir / "P #000.bin", GetParam().strChunk0);
    CBKASCFile set(dir / "P.bin");
    EXPECT_FALSE(set.Open(false));
    // A refused stream answers the end code at once, so a caller that ignores the result of Open
    // gets an empty text and not an endless loop.
    EXPECT_EQ(ReadCodesToEnd(set), u"");
    // Asked after the read on purpose: on a stream that is not open, IsEOF turns true only once
    // ReadChar has met the end.
    EXPECT_TRUE(set.IsEOF());
}

INSTANTIATE_TEST_SUITE_P(BKASCFile, AscRefusalTest, testing::ValuesIn(g_AscRefusalCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// Both names have a sound chunk 0 beside them. D.bin is a directory and N.bin does not exist, so
// only the header can be the reason for refusal.
TEST(BKASCFile, MissingOrNonRegularHeaderIsRefused)
{
    CTempDir dir;
    mkdir((dir / "D.bin").c_str(), 0777);
    WriteFileBytes(dir / "D #000.bin", AscChunk(AscSetData("x")));
    WriteFileBytes(dir / "N #000.bin", AscChunk(AscSetData("x")));
    EXPECT_FALSE(CBKASCFile(dir / "D.bin").Open(false));
    EXPECT_FALSE(CBKASCFile(dir / "N.bin").Open(false));
}

// ---- the reader: where the text ends ----

struct CAscReadCase
{ const char* szName; std::vector<std::string> vChunks; std::u16string strText; };
// The text ends at the first 1A, after a chunk with fewer than 256 data bytes, or where the next
// number is absent or has a wrong or cut head. Bytes past 256 in a chunk file are ignored: of 300
// letters 256 are read, then reading goes on in the next chunk. None of these is an error once
// chunk 0 has been accepted.
const CAscReadCase g_AscReadCases[] =   // {name, chunk files #000.. (MISSING: no file), text read}
{
    {"EndByteMidChunkEndsText",       {AscChunk("ab\x1A" "cd" + std::string(251, ' '))}, u"ab"},
    {"EndByteFirst",                  {AscChunk("\x1A" "abc")},                             u""},
    {"ChunkOf300BytesYields256",      {AscChunk(Letters(300)), AscChunk("z\x1A")},
                                      Widen(Letters(256)) + u"z"},
    {"ShortChunkEndsTextBeforeNext",  {AscChunk(Letters(100)), AscChunk("z\x1A")},          Widen(Letters(100))},
    {"EmptyDataEndsText",             {AscChunk(""), AscChunk("z\x1A")},                    u""},
    {"FullChunkThenNoneEndsQuietly",  {AscChunk(Letters(256))},                             Widen(Letters(256))},
    {"ForeignSecondChunkEndsText",    {AscChunk(Letters(256)), "\xEE\x3D\x00\x02" "z\x1A"s},
                                      Widen(Letters(256))},
    {"TruncatedSecondHeadEndsText",   {AscChunk(Letters(256)), "\xEE\x3D\x00"s},            Widen(Letters(256))},
    {"GapInNumberingEndsText",        {AscChunk(Letters(256)), MISSING, AscChunk("z\x1A")}, Widen(Letters(256))},
    {"EndByteFirstInSecondChunk",     {AscChunk(Letters(256)), AscChunk("\x1A" "z")},       Widen(Letters(256))},
    {"ThirdChunkRead",                {AscChunk(Letters(256)), AscChunk(Letters(256, 256)),
                                       AscChunk("z\x1A")},
                                      Widen(Letters(512)) + u"z"},
    {"BytesReadThroughBKSet",         {AscChunk("\x7F\xC1\xFF\xA0\x0D\x00\x09\x0A\x03\x1A"s)},
                                      u"\u25A0\u0430\u042A\u00B6\r\0\t\n\x03"s},
};

void PrintTo(const CAscReadCase& c, std::ostream* os) { *os << c.szName; }

class AscReadTest : public testing::TestWithParam<CAscReadCase> {};

// Unlike the refusal cases these sets must open; only the length of the text differs.
TEST_P(AscReadTest, ReadsTextUpToItsEnd)
{
    CTempDir dir;
    WriteFileBytes(dir / "P.bin", g_strAscHeader);
    // k is both the place in the list and the chunk number, so a MISSING entry leaves a real gap:
    // in GapInNumberingEndsText the "z" lies in #002 and #001 is absent.
    for (size_t k = 0; k < GetParam().vChunks.size(); ++k)
        if (GetParam().vChunks[k] != MISSING)
            WriteFileBytes(AscChunkName(dir / "P", static_cast<int>(k)), GetParam().vChunks[k]);
    CBKASCFile set(dir / "P.bin");
    // ASSERT, because a refused set also reads as empty text, and the rows that expect u"" would
    // then pass for the wrong reason.
    ASSERT_TRUE(set.Open(false));
    EXPECT_EQ(ReadCodesToEnd(set), GetParam().strText);
    for (int i = 0; i < 3; ++i)   // the stream stays at its end
    {
        // 26 is both the end code in the data and the answer at the end of the stream, so callers
        // can read until 26 without asking IsEOF first.
        EXPECT_EQ(set.ReadChar(), 26);
        EXPECT_TRUE(set.IsEOF());
    }
}

INSTANTIATE_TEST_SUITE_P(BKASCFile, AscReadTest, testing::ValuesIn(g_AscReadCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(BKASCFile, EndOfAChunkFileIsNotEndOfStream)
{
    CTempDir dir;
    // WriteRawAscSet is given the data complete with its end code: 256 letters fill chunk 0, and
    // "z" with 1A goes to chunk 1.
    WriteRawAscSet(dir / "P", Letters(256) + "z\x1A");
    CBKASCFile set(dir / "P.bin");
    ASSERT_TRUE(set.Open(false));
    for (int i = 0; i < 256; ++i)
        set.ReadChar();
    // A caller looping on IsEOF would otherwise stop at a chunk border and lose the rest of the
    // text.
    EXPECT_FALSE(set.IsEOF());   // chunk 0 is used up, chunk 1 not yet opened
    EXPECT_EQ(set.ReadChar(), 'z');
    // Still false after the last letter: the 1A behind 'z' has not been read yet, and it is that
    // read which ends the stream.
    EXPECT_FALSE(set.IsEOF());
}

// ---- written and read back ----

struct CAscRoundTripCase { const char* szName; std::u16string strText; };
// No row contains 26, since the reader would stop there and the rest could not be compared. The
// last row needs chunks 0 to 1000, so it also covers numbers of four digits.
const CAscRoundTripCase g_AscRoundTripCases[] =   // {name, code units written}
{
    {"Empty",                 u""},
    {"BasicLines",            u"10 PRINT \"ПРИВЕТ\"\n20 GOTO 10\n"},
    {"AcrossThreeChunks",     Widen(Letters(600))},
    {"BKGlyphsAndYo",         u"ёЁ\u2665\u25A0\u2593 é\u00B6\n"},
    {"ControlCodes",          u"\x01\x02\x03\x08\x0B\x0C\x1B\x1F\r\n"},
    {"ChunkNumbersPast999",   Widen(Letters(256 * 1000 + 5))},
};

void PrintTo(const CAscRoundTripCase& c, std::ostream* os) { *os << c.szName; }

class AscRoundTripTest : public testing::TestWithParam<CAscRoundTripCase> {};

// The set is written under one name and read under another: PROGRAM.asc is what the converter is
// given, PROGRA.ASC.bin is the header it leaves.
TEST_P(AscRoundTripTest, ReadsBackWhatWasWritten)
{
    CTempDir dir;
    WriteSet(dir / "PROGRAM.asc", GetParam().strText);
    CBKASCFile set(dir / "PROGRA.ASC.bin");
    ASSERT_TRUE(set.Open(false));
    // The expected text is first passed through the BK set, because several characters change on
    // the way: ё, for instance, is stored as the byte of е.
    EXPECT_EQ(ReadCodesToEnd(set), ThroughBKSet(GetParam().strText));
}

INSTANTIATE_TEST_SUITE_P(BKASCFile, AscRoundTripTest, testing::ValuesIn(g_AscRoundTripCases),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(BKASCFile, ChunkNumberPast999HasFourDigits)
{
    CTempDir dir;
    // 256000 letters fill chunks 0 to 999 exactly, so the end code has to open number 1000.
    WriteSet(dir / "BIG", Widen(Letters(256 * 1000)));
    EXPECT_TRUE(FileExists(dir / "BIG   .ASC #999.bin"));
    // This chunk holds only the end code and its padding, the same data as a set made from an
    // empty text.
    EXPECT_EQ(ReadFileBytes(dir / "BIG   .ASC #1000.bin"), AscChunk(AscSetData("")));
    EXPECT_FALSE(FileExists(dir / "BIG   .ASC #1001.bin"));
}

// ---- positions ----

struct CAscSeekCase { const char* szName; std::string strData; int64_t nTo; std::string strText; };
// Right after Open, positions count from the start of chunk 0 and may reach past it: 260 is byte 4
// of chunk 1, and 600 is byte 88 of chunk 2. Of 300 letters the set has two chunks, 512 bytes, so
// 600 lies outside and reads as an empty text. In the last row the 1A is at 258, and starting at
// 259 steps over it.
const CAscSeekCase g_AscSeekCases[] =   // {name, set data, Seek(n, SEEK_SET), text read after it}
{
    {"SeekZeroIsStartOfText",             AscSetData("abc"),             0, "abc"},
    {"SeekInsideChunkZero",               AscSetData("abcdef"),          2, "cdef"},
    // The byte count stayed 0, so chunk 0 seemed to hold 256 bytes more and its file ran
    // out first: the text ended there and chunk 1 was lost.
    {"SeekInChunkZeroStillReadsChunkOne", AscSetData(Letters(300)),     16, Letters(284, 16)},
    {"SeekToEndOfChunkZero",              AscSetData(Letters(300)),    256, Letters(44, 256)},
    {"SeekIntoChunkOne",                  AscSetData(Letters(300)),    260, Letters(40, 260)},
    {"SeekIntoChunkTwo",                  AscSetData(Letters(700)),    600, Letters(100, 600)},
    {"SeekToEndByte",                     AscSetData("abc"),             3, ""},
    {"SeekPastLastChunk",                 AscSetData(Letters(300)),    600, ""},
    {"EndByteSteppedOverIsNoEnd",         AscSetData(Letters(258) + "\x1A" + Letters(20, 259)),
                                                                       259, Letters(20, 259)},
};

void PrintTo(const CAscSeekCase& c, std::ostream* os) { *os << c.szName; }

class AscSeekTest : public testing::TestWithParam<CAscSeekCase> {};

TEST_P(AscSeekTest, ReadsOnFromNewPosition)
{
    CTempDir dir;
    WriteRawAscSet(dir / "P", GetParam().strData);
    CBKASCFile set(dir / "P.bin");
    ASSERT_TRUE(set.Open(false));
    EXPECT_EQ(set.Tell(), 0);
    // Success is 0, as with fseek, even for a position behind the last chunk; it is the next read
    // that finds no text there.
    EXPECT_EQ(set.Seek(GetParam().nTo, SEEK_SET), 0);
    // Asked before any read: after a seek to 260 the answer must be 260, not the offset 4 inside
    // chunk 1.
    EXPECT_EQ(set.Tell(), GetParam().nTo);
    EXPECT_EQ(ReadCodesToEnd(set), Widen(GetParam().strText));
}

INSTANTIATE_TEST_SUITE_P(BKASCFile, AscSeekTest, testing::ValuesIn(g_AscSeekCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// This is the look-ahead needed to tell whether a set starts with the 40 0C header: take a word,
// then go back so that those two bytes are read as text if they are not one.
TEST(BKASCFile, RawWordThenSeekBackLeavesTextWhole)
{
    CTempDir dir;
    WriteRawAscSet(dir / "P", AscSetData("\x40\x0C" "abc"));
    CBKASCFile set(dir / "P.bin");
    ASSERT_TRUE(set.Open(false));
    // The bytes 40 0C form a word with the low byte first. The read moves the position by two.
    EXPECT_EQ(set.ReadWord(), 0x0C40);
    EXPECT_EQ(set.Tell(), 2);
    EXPECT_EQ(set.Seek(0, SEEK_SET), 0);
    EXPECT_EQ(ReadCodesToEnd(set), u"\x40\x0C" u"abc");
}

// Once reading has passed into a later chunk, SEEK_SET no longer means the start of the text but
// the start of that chunk.
TEST(BKASCFile, PositionsCountFromCurrentChunk)
{
    CTempDir dir;
    WriteRawAscSet(dir / "P", AscSetData(Letters(300)));
    CBKASCFile set(dir / "P.bin");
    ASSERT_TRUE(set.Open(false));
    // 256 reads use up chunk 0 and two more come from chunk 1, hence position 2 below.
    for (int i = 0; i < 258; ++i)
        set.ReadChar();
    EXPECT_EQ(set.Tell(), 2);                       // chunk 1 is the current one
    // Goes to letter 256 of the text, the first of chunk 1, not to letter 0.
    EXPECT_EQ(set.Seek(0, SEEK_SET), 0);
    EXPECT_EQ(set.ReadChar(), Letters(1, 256)[0]);
    EXPECT_EQ(set.Seek(-1, SEEK_CUR), 0);
    EXPECT_EQ(set.ReadChar(), Letters(1, 256)[0]);
    EXPECT_EQ(set.Seek(-5, SEEK_SET), -1);          // before the data: refused, nothing moves
    // The reread above left the stream at byte 1 of chunk 1, so the letter with index 257 must
    // come next if the refused seek moved nothing.
    EXPECT_EQ(set.ReadChar(), Letters(1, 257)[0]);
}

// The order of the checks matters: IsEOF is asked before and after ReadChar, since it is the read
// that sets the flag.
TEST(BKASCFile, ClosedStreamPositionsAreZero)
{
    CBKASCFile set("never opened.bin");
    EXPECT_EQ(set.Tell(), 0);
    EXPECT_EQ(set.Seek(10, SEEK_SET), 0);
    EXPECT_FALSE(set.IsEOF());   // the end flag alone answers
    EXPECT_EQ(set.ReadChar(), 26);
    EXPECT_TRUE(set.IsEOF());
}

// ---- the 40 0C header of a set, as ConvertToWin skips it ----

struct CAscHeaderCase { const char* szName; std::string strData; std::string strOut; };
// The word after 40 0C, low byte first, is where the text begins, counted from the start of the
// data and so including the 4 header bytes. 08 00 skips the header and "junk", 10 00 is 16 = 4 +
// 12, 2C 01 is 300 = 4 + 296 and lies in chunk 1. 00 04 is 1024, past the single chunk, and leaves
// an empty text.
const CAscHeaderCase g_AscHeaderCases[] =   // {name, set data, what ConvertToWin writes (BK writer)}
{
    {"NoHeaderKeepsFirstBytes",      AscSetData("ab\ncd"),                               "ab\ncd"},
    {"HeaderSkipsToOffset",          AscSetData("\x40\x0C\x08\x00" "junkab\ncd"s),        "ab\ncd"},
    // The offset is a position in chunk 0; the text goes on through chunk 1.
    {"HeaderTextSpansIntoChunkOne",  AscSetData("\x40\x0C\x10\x00"s + Letters(12) + Letters(300)),
                                     Letters(300)},
    {"HeaderSpanningIntoChunkOne",   AscSetData("\x40\x0C\x2C\x01" + Letters(296) + Letters(50, 300)),
                                     Letters(50, 300)},
    {"HeaderPastText",               AscSetData("\x40\x0C\x00\x04" "ab"s),                ""},
};

void PrintTo(const CAscHeaderCase& c, std::ostream* os) { *os << c.szName; }

class AscHeaderSkipTest : public testing::TestWithParam<CAscHeaderCase> {};

TEST_P(AscHeaderSkipTest, TextStartsAtOffset)
{
    CTempDir dir;
    WriteRawAscSet(dir / "P", GetParam().strData);
    {
        // The inner block ends the life of both streams, so the output is closed before it is
        // compared. Neither is opened here: ConvertToWin does that itself.
        CBKASCFile reader(dir / "P.bin");
        CBKFile writer(dir / "out");
        ConvertToWin(&reader, &writer);
    }
    EXPECT_EQ(ReadFileBytes(dir / "out"), GetParam().strOut);
}

INSTANTIATE_TEST_SUITE_P(BKASCFile, AscHeaderSkipTest, testing::ValuesIn(g_AscHeaderCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// ---- the writer: failures ----


// Issue: a chunk name taken by a directory ended the set there, silently; the set read back
// short. Now the whole set fails and the old one stays.
TEST(BKASCFile, ChunkNameTakenByADirectoryFailsTheWholeSet)
{
    CTempDir dir;
    // The old set is laid under the padded name, the one the writer makes from "P", so the new set
    // really competes with it.
    WriteRawAscSet(dir / "P     .ASC", AscSetData("old"));
    mkdir((dir / "P     .ASC #001.bin").c_str(), 0777);
    {
        CBKASCFile set(dir / "P");
        ASSERT_TRUE(set.Open(true));
        // 1000 letters make three full chunks and part of a fourth, so the blocked number 1 is in
        // the middle of the set. Each write still succeeds, because the taken name matters only
        // when the set is put in place.
        for (const char ch : Letters(1000))
            EXPECT_TRUE(set.WriteChar(static_cast<uint8_t>(ch)));
        set.WriteChar(26);
        EXPECT_TRUE(set.FlushChunk());
        // The failure appears here and not in WriteChar or FlushChunk, so a caller must ask for
        // the error reason after Close.
        set.Close();
        EXPECT_EQ(set.GetErrorReason(), "chunk 1 could not be written: is a directory");
    }
    EXPECT_EQ(ReadFileBytes(dir / "P     .ASC.bin"), g_strAscHeader);
    // Chunk 0 could have been replaced on its own, but that would mix a new beginning with an old
    // set, so it must still hold the old text.
    EXPECT_EQ(ReadFileBytes(dir / "P     .ASC #000.bin"), AscChunk(AscSetData("old")));
    // The full listing also shows that no temporary file and no chunk 2 or 3 was left behind.
    EXPECT_EQ(ListDirectory(dir.Path()),
              (std::vector<std::string>{"P     .ASC #000.bin", "P     .ASC #001.bin", "P     .ASC.bin"}));
}

// A chunk that cannot be written (here: past the file-size limit) fails the set: the rest of
// the text is dropped, nothing of the set is put in place, and no temporary file remains.
TEST(BKASCFile, FailedChunkDropsTheRest)
{
    CTempDir dir;
    WriteRawAscSet(dir / "P     .ASC", AscSetData("old"));
    struct sigaction ignore{}, old{};
    // By default SIGXFSZ ends the process, and the whole test program with it. When it is ignored,
    // the write fails with an error that the stream can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // The header has 6 bytes and a full chunk 260, 4 of head and 256 of data, so 100 lies between
    // them.
    limit.rlim_cur = 100;                            // the header fits, a chunk does not
    // Only the soft limit is lowered. An ordinary user cannot raise the hard one again, so it
    // keeps its value.
    limit.rlim_max = saved.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
    {
        CBKASCFile set(dir / "P");
        ASSERT_TRUE(set.Open(true));
        const std::string strText = Letters(1000);
        // The first 256 letters are accepted as the content of chunk 0; the letter with index 256
        // is the first to report the failure, and all after it are refused too.
        for (size_t i = 0; i < strText.size(); ++i)
            EXPECT_EQ(set.WriteChar(static_cast<uint8_t>(strText[i])), i < 256) << i;
        // The failed state stays: the end code and the flush must not start a new chunk after text
        // has been dropped.
        EXPECT_FALSE(set.WriteChar(26));
        EXPECT_FALSE(set.FlushChunk());
        set.Close();
        EXPECT_EQ(set.GetErrorReason(), "chunk 0 could not be written: File too large");
    }
    // The limit belongs to the whole process, so it is lifted before the checks and before other
    // tests write files. The signal handler comes back second, so no write can meet the default
    // action while the limit still holds.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(ReadChunkData(dir / "P     .ASC"), AscSetData("old"));
    EXPECT_EQ(ListDirectory(dir.Path()),
              (std::vector<std::string>{"P     .ASC #000.bin", "P     .ASC.bin"}));
}

// A shorter set replaces a longer one whole: the chunks the new set does not replace go.
TEST(BKASCFile, ShorterSetRemovesTheOldChunksBeyondIt)
{
    CTempDir dir;
    // 700 letters and the end code take chunks #000 to #002; "new" needs only #000, so two old
    // files have to go.
    WriteRawAscSet(dir / "P     .ASC", AscSetData(Letters(700)));
    WriteSet(dir / "P", u"new");
    // The helper reads until a number is missing and does not stop at the end code, so chunks left
    // from the old text would show up here.
    EXPECT_EQ(ReadChunkData(dir / "P     .ASC"), AscSetData("new"));
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"P     .ASC #000.bin", "P     .ASC.bin"}));
}

TEST(BKASCFile, WriterOpenFailsWithoutItsDirectory)
{
    CTempDir dir;
    // "none" is not created beforehand, so the header has nowhere to go and Open must report it;
    // the check below shows that the writer does not make the directory itself.
    CBKASCFile set(dir / "none/P.asc");
    EXPECT_FALSE(set.Open(true));
    EXPECT_FALSE(FileExists(dir / "none"));
}

TEST(BKASCFile, UnopenedWriterCreatesNothing)
{
    CTempDir dir;
    CBKASCFile set(dir / "P.asc");
    // 300 characters pass the 256 mark, where an open writer would have a full chunk to store.
    for (int i = 0; i < 300; ++i)
        set.WriteChar('a');
    EXPECT_FALSE(set.FlushChunk());
    // With an empty base name a chunk would be called " #000.bin", so it is looked for both in the
    // working directory and in the temporary one.
    EXPECT_FALSE(FileExists(" #000.bin"));
    EXPECT_FALSE(FileExists(dir / " #000.bin"));
}

// Destroying the stream puts the set in place without a call of Close, but does not do the work of
// FlushChunk.
TEST(BKASCFile, WriterDestroyedWithoutFlushKeepsFullChunksOnly)
{
    CTempDir dir;
    {
        CBKASCFile set(dir / "P");
        ASSERT_TRUE(set.Open(true));
        // 256 letters fill chunk 0; the other 44 are still waiting for their chunk when the stream
        // is destroyed, and are lost.
        for (const char ch : Letters(300))
            set.WriteChar(static_cast<uint8_t>(ch));
    }
    EXPECT_EQ(ReadFileBytes(dir / "P     .ASC.bin"), g_strAscHeader);
    // The data has no end code, since none was written. The reader accepts such a set and ends the
    // text quietly after the full chunk.
    EXPECT_EQ(ReadChunkData(dir / "P     .ASC"), Letters(256));
}
