// tests/e2e/ConvertToWinCliTest.cpp: whole runs that write Windows text, byte for byte.
#include <gtest/gtest.h>

#include "e2e/CliHarness.h"

using namespace std::string_literals;

namespace {
// A hex escape takes in every hex digit after it, so the mark stays in a string of its own: with
// an "a" typed straight after it, the last escape would read as \xbfa.
const std::string g_strBom8 = "\xef\xbb\xbf";
// U+FEFF with its low byte first. Utf16 does not add it, so an expected UTF-16 file puts it in
// front once.
const std::string g_strBom16 = "\xff\xfe";

// The word form is fixed, so one file also reads "1 файлов". A file that fails still counts, as in
// OutputIsADirectory, while a name that is not found adds nothing, as in MissingAndPresentFiles.
std::string Done(int n) { return "Готово, обработано " + std::to_string(n) + " файлов.\n"; }
std::string Spaces(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Puts a zero high byte after each char, so "b\r\n" gives 62 00 0D 00 0A 00. This holds below
// 0x80: a Cyrillic letter is two bytes in UTF-8 and would come out as two wrong units.
std::string Utf16(const std::string& strAscii)   // ASCII text as UTF-16LE code units
{
    std::string s;
    // The zero is added as a char; the literal "\0" would count as an empty C string and add
    // nothing.
    for (char c : strAscii)
        s += std::string(1, c) + '\0';
    return s;
}

// Line ends become CR LF in the Unicode, 1251 and 866 outputs, but stay LF in KOI8R. Vortex bytes
// 02 01 after "a" give ten blanks, a lone 01 one and 03 three; Edasp 07 03 gives ten. A tab at the
// line start shows the tab option at work: 3 is taken, "4x" reads as 4, and 17, 1 and "abc" fall
// back to 8 blanks. The table copies the marks above while it is initialised, so it must stay
// below them.
const CCliCase g_ToWinCases[] =   // {name, arguments, input files, stdout, output files}
{
    {"VortexToUtf16", "-iv -ou t.vxt", {{"t.vxt", "a\x02\x01" "b\n"}},
     "Преобразование Vortex -> Unicode UTF-16LE\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", g_strBom16 + Utf16("a" + Spaces(10) + "b\r\n")}}},
    {"EdaspMaskToUtf8", "-ie -o8 'src/*.edp'",
     {{"src/a.edp", "x\x07\x03y"}, {"src/b.edp", "\xf0\xd2\xc9"}, {"src/c.vxt", "z"}},
     "Преобразование Edasp -> Unicode UTF-8\nsrc/a.edp -> src/a.txt\nsrc/b.edp -> src/b.txt\n" + Done(2),
     {{"src/a.txt", g_strBom8 + "x" + Spaces(10) + "y"}, {"src/b.txt", g_strBom8 + "При"}}},
    {"VortexToWin1251", "-iv -ow game.vxt", {{"game.vxt", "\xf0\xd2\xc9\x01\xe1\n\x0d"}},
     "Преобразование Vortex -> Windows 1251\ngame.vxt -> game.txt\n" + Done(1),
     {{"game.txt", "\xcf\xf0\xe8 \xc0\r\n"}}},
    {"VortexToOem866", "-iv -oo t.vxt", {{"t.vxt", "\xf0\xd2\xc9\n"}},
     "Преобразование Vortex -> OEM CP-866\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", "\x8f\xe0\xa8\r\n"}}},
    {"VortexToKoi8r", "-iv -ok t.vxt", {{"t.vxt", "\xf0\xd2\xc9\x03\n\x7f"}},
     "Преобразование Vortex -> KOI8R\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", "\xf0\xd2\xc9   \n\x7f"}}},
    {"TxtInputGainsSecondExtension", "-iv -o8 t.txt", {{"t.txt", "a"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.txt -> t.txt.txt\n" + Done(1),
     {{"t.txt.txt", g_strBom8 + "a"}}},
    {"TabOptionThree", "-t 3 -iv -o8 t.vxt", {{"t.vxt", "\tx"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", g_strBom8 + Spaces(3) + "x"}}},
    {"TabOptionSeventeenIgnored", "-t17 -iv -o8 t.vxt", {{"t.vxt", "\tx"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", g_strBom8 + Spaces(8) + "x"}}},
    {"TabOptionOneIgnored", "--tab=1 -iv -o8 t.vxt", {{"t.vxt", "\tx"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", g_strBom8 + Spaces(8) + "x"}}},
    {"TabOptionNotANumberIgnored", "-t abc -iv -o8 t.vxt", {{"t.vxt", "\tx"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", g_strBom8 + Spaces(8) + "x"}}},
    {"TabOptionDigitsThenLetter", "-t 4x -iv -o8 t.vxt", {{"t.vxt", "\tx"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", g_strBom8 + Spaces(4) + "x"}}},
    {"FileBeforeOptions", "t.vxt -iv -o8", {{"t.vxt", "a"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", g_strBom8 + "a"}}},
    {"MaskWithTwoFilesAndADirectory", "-iv -o8 '*.vxt'",
     {{"a.vxt", "a"}, {"b.vxt", "b"}, {"c.vxt/inner", ""}},
     "Преобразование Vortex -> Unicode UTF-8\na.vxt -> a.txt\nb.vxt -> b.txt\n" + Done(2),
     {{"a.txt", g_strBom8 + "a"}, {"b.txt", g_strBom8 + "b"}}},
    {"NameWithSpacesAndQuote", "-iv -o8 \"my file's.vxt\"", {{"my file's.vxt", "a"}},
     "Преобразование Vortex -> Unicode UTF-8\nmy file's.vxt -> my file's.txt\n" + Done(1),
     {{"my file's.txt", g_strBom8 + "a"}}},
    {"NameWithLeadingDashAfterDoubleDash", "-iv -o8 -- -t.vxt", {{"-t.vxt", "a"}},
     "Преобразование Vortex -> Unicode UTF-8\n-t.vxt -> -t.txt\n" + Done(1),
     {{"-t.txt", g_strBom8 + "a"}}},
    {"NonUtf8NamePrintedAsItsBytes", "-iv -o8 \"$(printf '\\377\\376.vxt')\"", {{"\xff\xfe.vxt", "a"}},
     "Преобразование Vortex -> Unicode UTF-8\n\xff\xfe.vxt -> \xff\xfe.txt\n" + Done(1),
     {{"\xff\xfe.txt", g_strBom8 + "a"}}},
    {"DeepDirectory", "-iv -o8 a/b/c/d/e/f/g/h/t.vxt", {{"a/b/c/d/e/f/g/h/t.vxt", "a"}},
     "Преобразование Vortex -> Unicode UTF-8\na/b/c/d/e/f/g/h/t.vxt -> a/b/c/d/e/f/g/h/t.txt\n" + Done(1),
     {{"a/b/c/d/e/f/g/h/t.txt", g_strBom8 + "a"}}},
    {"DotInDirectoryName", "-iv -o8 ./dir.v2/readme", {{"dir.v2/readme", "a"}},
     "Преобразование Vortex -> Unicode UTF-8\n./dir.v2/readme -> ./dir.v2/readme.txt\n" + Done(1),
     {{"dir.v2/readme.txt", g_strBom8 + "a"}}},
    {"ExactNameWithWildcardCharacters", "-iv -o8 'report[1].vxt'",
     {{"report[1].vxt", "a"}, {"report1.vxt", "b"}},
     "Преобразование Vortex -> Unicode UTF-8\nreport[1].vxt -> report[1].txt\n" + Done(1),
     {{"report[1].txt", g_strBom8 + "a"}}},
    {"OutputIsADirectory", "-iv -o8 t.vxt", {{"t.vxt", "a"}, {"t.txt/keep", "k"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\nОшибка! t.txt не открывается.\n" + Done(1),
     {}, std::nullopt, 1},
    {"MissingAndPresentFiles", "-iv -o8 gone.vxt t.vxt", {{"t.vxt", "a"}},
     "Преобразование Vortex -> Unicode UTF-8\nФайл(ы) 'gone.vxt' не найден(ы)\nt.vxt -> t.txt\n" + Done(1),
     {{"t.txt", g_strBom8 + "a"}}, std::nullopt, 1},
};

class ToWinCliTest : public testing::TestWithParam<CCliCase> {};
TEST_P(ToWinCliTest, PrintsAndWritesExactly) { ExpectCase(GetParam()); }
// The name function turns szName into the last part of the test's name, so a new case needs a name
// that is unique in its table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ToWin, ToWinCliTest, testing::ValuesIn(g_ToWinCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// Inputs that cannot be read: each gets its line and the converter's error, counts, and the
// batch goes on to the next file; nothing is written for them. The preparation makes them.
const CFileMap g_OkInput = {{"ok.vxt", "a"}};
// Built from g_strBom8 and copied into g_UnreadableCases, so it has to stay between the two. Its
// one entry also states that the unreadable input leaves no output.
const CFileMap g_OkOutput = {{"ok.txt", g_strBom8 + "a"}};

// {name, arguments, inputs, stdout, outputs, stderr (not checked), status, preparation}
const CCliCase g_UnreadableCases[] =
{
    {"DanglingLinkNamedExactly", "-iv -o8 gone.vxt ok.vxt", g_OkInput,
     "Преобразование Vortex -> Unicode UTF-8\ngone.vxt -> gone.txt\nОшибка! gone.vxt не открывается.\n"
     "ok.vxt -> ok.txt\n" + Done(2),
     g_OkOutput, std::nullopt, 1, "ln -s nowhere gone.vxt"},
    {"FifoNamedExactly", "-iv -o8 pipe.vxt ok.vxt", g_OkInput,
     "Преобразование Vortex -> Unicode UTF-8\npipe.vxt -> pipe.txt\nОшибка! pipe.vxt не открывается.\n"
     "ok.vxt -> ok.txt\n" + Done(2),
     g_OkOutput, std::nullopt, 1, "mkfifo pipe.vxt"},
    {"DeviceNamedExactly", "-iv -o8 zero.vxt ok.vxt", g_OkInput,
     "Преобразование Vortex -> Unicode UTF-8\nzero.vxt -> zero.txt\nОшибка! zero.vxt не открывается.\n"
     "ok.vxt -> ok.txt\n" + Done(2),
     g_OkOutput, std::nullopt, 1, "ln -s /dev/zero zero.vxt"},
};

// Unlike the missing gone.vxt in g_ToWinCases, these names exist as directory entries, so the run
// takes them up: "не открывается" and not "не найден", and Done(2) and not Done(1). A plain open
// of a pipe without a writer would wait for ever, and /dev/zero has no end, so a converter that
// read them like files would hang here.
class UnreadableInputTest : public testing::TestWithParam<CCliCase> {};
TEST_P(UnreadableInputTest, ReportsAndGoesOn) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(ToWin, UnreadableInputTest, testing::ValuesIn(g_UnreadableCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
