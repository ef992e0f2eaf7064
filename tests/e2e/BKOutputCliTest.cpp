// tests/e2e/BKOutputCliTest.cpp: whole runs that write or read BK files and BASIC ASC sets.
#include <gtest/gtest.h>

#include "e2e/CliHarness.h"
#include "support/AscSetBytes.h"

using namespace std::string_literals;

namespace {
// Compares whole runs of the binary with tables of exact bytes: the Russian messages on stdout and
// the files left on disk. Done and Detected build the message lines that recur, and each row of
// g_BKCases adds its own heading and file names to them. The rows go through ExpectCase in the
// harness, which also checks the exit status and that the inputs are unchanged. A last test
// converts the shipped listing and compares the set it gives with the shipped one.
std::string Done(int n) { return "Готово, обработано " + std::to_string(n) + " файлов.\n"; }
std::string Detected(const char* szFound, const char* szUsed)
{
    // The s suffix makes the first operand a std::string; without it the line would add two
    // pointers, which does not compile.
    return "Автоопределение кодировки: "s + szFound + ", преобразование будет из: " + szUsed + "\n";
}

// At 300 bytes it overflows one 256-byte chunk: LongListingTakesTwoChunks expects 256 bytes in
// #000 and the other 44, with the closing 1A, in #001. It must stay above g_BKCases, since globals
// of one source file are initialised in the order they are defined.
const std::string g_strLongLine = std::string(300, 'x');

// Literals are split after an escape such as "\x03" "cd" because C++ would take c and d as further
// hex digits. Those holding a zero byte need the s suffix, or the string would end at that byte.
// In the tape rows the third and fourth bytes give the length, low byte first: 06 00 counts a, b,
// 01, c, d and the line feed. A refused conversion exits with 2 and prints no Done line, while a
// file that fails to open is still counted by Done(1) and gives 1. Empty outputs mean that the
// directory must stay as it was.
const CCliCase g_BKCases[] =   // {name, arguments, input files, stdout, output files}
{
    {"Win1251ToEdasp", "-iw -oe readme.txt", {{"readme.txt", "ab   cd\r\n\xcf\xf0\xe8\r\n"}},
     "Преобразование Windows 1251 -> Edasp\nreadme.txt -> readme.edp\n"
         + Detected("Windows 1251", "Windows 1251") + Done(1),
     {{"readme.edp", "ab\x03" "cd\n\xf0\xd2\xc9\n"}}},
    {"AutoMaskToVortex", "-ia -ov 'docs/*.txt'",
     {{"docs/a.txt", "\xef\xbb\xbf" "one two.\r\n\r\nthree"}},
     "Преобразование Авто -> Vortex\ndocs/a.txt -> docs/a.vxt\n"
         + Detected("Unicode UTF-8", "Unicode UTF-8") + Done(1),
     {{"docs/a.vxt", "one\x01two.\n\nthree"}}},
    {"VortexRunBecomesEdaspRuns", "-iv -oe letter.vxt", {{"letter.vxt", "a\x02\x01" "b"}},
     "Преобразование Vortex -> Edasp\nletter.vxt -> letter.edp\n" + Done(1),
     {{"letter.edp", "a\x07\x03" "b"}}},
    {"EdaspToVortexKeepsIndent", "-ie -ov prog.edp", {{"prog.edp", "\x07\x03x\nab\n"}},
     "Преобразование Edasp -> Vortex\nprog.edp -> prog.vxt\n" + Done(1),
     {{"prog.vxt", "\x02\x01x\0ab\n"s}}},
    {"AscSetToUtf8", "-ib -o8 'PROGRA.ASC.bin'",
     {{"PROGRA.ASC.bin", g_strAscHeader}, {"PROGRA.ASC #000.bin", AscFullChunk("10 PRINT 1\n\x1a")}},
     "Преобразование Basic ASC -> Unicode UTF-8\nPROGRA.ASC.bin -> PROGRA.ASC.txt\n" + Done(1),
     {{"PROGRA.ASC.txt", "\xef\xbb\xbf" "10 PRINT 1\r\n"}}},
    {"AscSetsInDirectoryToEdasp", "-ib -oe 'listings/*.ASC.bin'",
     {{"listings/A.ASC.bin", g_strAscHeader}, {"listings/A.ASC #000.bin", AscFullChunk("1 \xf0\x1a")},
      {"listings/B.ASC.bin", g_strAscHeader}, {"listings/B.ASC #000.bin", AscFullChunk("2\x1a")}},
     "Преобразование Basic ASC -> Edasp\nlistings/A.ASC.bin -> listings/A.ASC.edp\n"
     "listings/B.ASC.bin -> listings/B.ASC.edp\n" + Done(2),
     {{"listings/A.ASC.edp", "1 \xf0"}, {"listings/B.ASC.edp", "2"}}},
    {"Win1251ListingToAscSet", "-iw -ob PROGRAM.BAS", {{"PROGRAM.BAS", "10 ?\t1\r\n"}},
     "Преобразование Windows 1251 -> Basic ASC\nPROGRAM.BAS -> PROGRAM.asc\n"
         + Detected("OEM CP-866", "Windows 1251") + Done(1),
     {{"PROGRA.ASC.bin", g_strAscHeader}, {"PROGRA.ASC #000.bin", AscFullChunk("10 ?    1\n\x1a")}}},
    {"LongListingTakesTwoChunks", "-iw -ob out/P.BAS", {{"out/P.BAS", g_strLongLine}},
     "Преобразование Windows 1251 -> Basic ASC\nout/P.BAS -> out/P.asc\n"
         + Detected("OEM CP-866", "Windows 1251") + Done(1),
     {{"out/P     .ASC.bin", g_strAscHeader},
      {"out/P     .ASC #000.bin", AscChunk(g_strLongLine.substr(0, 256))},
      {"out/P     .ASC #001.bin", AscFullChunk(g_strLongLine.substr(256) + "\x1a")}}},
    {"VortexToAscExpandsRuns", "-iv -ob game.vxt", {{"game.vxt", "\x03x\0y\n"s}},
     "Преобразование Vortex -> Basic ASC\ngame.vxt -> game.asc\n" + Done(1),
     {{"game  .ASC.bin", g_strAscHeader}, {"game  .ASC #000.bin", AscFullChunk("   x\ny\n\x1a")}}},
    {"AscToVortexRefused", "-ib -ov PROGRA.ASC.bin", {{"PROGRA.ASC.bin", g_strAscHeader}},
     "Преобразование Basic ASC -> Vortex\nТакое преобразование невозможно по техническим причинам.\n", {},
     std::nullopt, 2},
    {"AscToAscRefused", "-ib -ob PROGRA.ASC.bin", {{"PROGRA.ASC.bin", g_strAscHeader}},
     "Преобразование Basic ASC -> Basic ASC\nБессмысленное преобразование делать не будем.\n", {},
     std::nullopt, 2},
    {"BrokenAscHeaderIsReported", "-ib -o8 X.ASC.bin", {{"X.ASC.bin", g_strAscHeader + "!"}},
     "Преобразование Basic ASC -> Unicode UTF-8\nX.ASC.bin -> X.ASC.txt\n"
     "Ошибка! X.ASC.bin не открывается.\n" + Done(1), {}, std::nullopt, 1},
    // A BK tape file (load address, length of the rest, data) is read from its byte 4 into
    // every output; attribute codes and padding of a BK editor file stay bytes in BK outputs.
    {"TapeVortexToUtf8", "-iv -o8 t.vxt", {{"t.vxt", "\x00\x02\x06\x00" "ab\x01" "cd\n"s}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", "\xef\xbb\xbf" "ab cd\r\n"}}},
    {"TapeVortexToEdasp", "-iv -oe t.vxt", {{"t.vxt", "\x40\x0c\x06\x00" "ab\x01" "cd\n"s}},
     "Преобразование Vortex -> Edasp\nt.vxt -> t.edp\n" + Done(1),
     {{"t.edp", "ab cd\n"}}},
    {"TapeEdaspToAscSet", "-ie -ob t.edp", {{"t.edp", "\x00\x02\x03\x00" "1\x03" "2"s}},
     "Преобразование Edasp -> Basic ASC\nt.edp -> t.asc\n" + Done(1),
     {{"t     .ASC.bin", g_strAscHeader}, {"t     .ASC #000.bin", AscFullChunk("1   2\x1a")}}},
    {"AttributeCodesVortexToEdasp", "-iv -oe h.vxt", {{"h.vxt", "\x14\"HDD\"\x10\n\x0b\x0b"}},
     "Преобразование Vortex -> Edasp\nh.vxt -> h.edp\n" + Done(1),
     {{"h.edp", "\x14\"HDD\"\x10\n\x0b\x0b"}}},
    // The set's header would land on the input itself: the input is never emptied.
    {"AscWriterNeverOverwritesItsInput", "-iv -ob PROGRA.ASC.bin", {{"PROGRA.ASC.bin", "keep"}},
     "Преобразование Vortex -> Basic ASC\nPROGRA.ASC.bin -> PROGRA.ASC.asc\n"
     "Ошибка! PROGRA.ASC.asc не открывается.\n" + Done(1), {}, std::nullopt, 1},
};

class BKCliTest : public testing::TestWithParam<CCliCase> {};
// The row carries all that is expected, so a new case needs only a new row in the table.
TEST_P(BKCliTest, PrintsAndWritesExactly) { ExpectCase(GetParam()); }
// This must follow g_BKCases: ValuesIn copies the rows while globals are being initialised, and an
// earlier place would copy them before they are built.
INSTANTIATE_TEST_SUITE_P(BK, BKCliTest, testing::ValuesIn(g_BKCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace

// The README's examples, on the files shipped in examples/: the BASIC listing is code page 1251,
// as "-iw" says, and saving it as a set gives the set shipped beside it.
TEST(ShippedExamples, ListingSavesAsTheShippedSet)
{
    // ReadGolden starts from the directory of the end-to-end tests, so two steps up lead to
    // examples/.
    const std::string strSet = ReadGolden("../../examples/PROGRA.ASC #000.bin");
    // Only the listing is given to the run. The shipped set is read for comparison alone, so any
    // set file in the result was written by the run itself.
    const CRunResult result = RunSkrib("-iw -ob PROGRAM.BAS",
                                       {{"PROGRAM.BAS", ReadGolden("../../examples/PROGRAM.BAS")}});
    EXPECT_EQ(result.nStatus, 0);
    // Both names must be Windows 1251: the one detected and the one used. The short listing in
    // Win1251ListingToAscSet is detected as CP-866 and read as 1251 only because of -iw, so this
    // check needs the real file's text.
    EXPECT_NE(result.strStdout.find("Windows 1251, преобразование будет из: Windows 1251"), std::string::npos)
        << result.strStdout;
    // If the run wrote no such file, at() throws and GoogleTest fails the test, where operator[]
    // would quietly add an empty entry.
    EXPECT_EQ(result.files.at("PROGRA.ASC.bin"), ReadGolden("../../examples/PROGRA.ASC.bin"));
    EXPECT_EQ(result.files.at("PROGRA.ASC #000.bin"), strSet);
}
