// tests/e2e/NoLossTest.cpp: a run never replaces its own inputs or outputs, keeps the byte
// that breaks a UTF-8 sequence, and says why a file failed; the run's switches (-n, -q,
// --exit-code, -V) and the warnings about bad values.
#include <gtest/gtest.h>

#include "e2e/CliHarness.h"
#include "support/AscSetBytes.h"

using namespace std::string_literals;

namespace {
// The count takes in files that were refused or failed, but not names that matched nothing: two
// inputs of which one may not replace its output still give Done(2), while "a.vxt gone.vxt" gives
// Done(1). A file left alone by --no-clobber counts too.
std::string Done(int n) { return "Готово, обработано " + std::to_string(n) + " файлов.\n"; }
// szFound is the detector's finding and szUsed is what the bytes are really read as. They part
// when the input mode is forced: "plain\r\n" under -iw is found to be CP-866 and still read as
// Windows 1251. The line follows the file's "in -> out" line, and a file whose output is refused
// gets none.
std::string Detected(const char* szFound, const char* szUsed)
{
    // The s suffix makes the first operand a std::string. Without it the sum would add two plain
    // pointers, which does not compile.
    return "Автоопределение кодировки: "s + szFound + ", преобразование будет из: " + szUsed + "\n";
}
// This line belongs to standard output, while the reason goes to standard error. strName is
// whichever side failed: the output when it may not be replaced (a.txt), the input when it cannot
// be read (dead.vxt). For an ASC set it is the .asc name shown in the file's line, not the header
// or chunk file on disk.
std::string CannotOpen(const std::string& strName) { return "Ошибка! " + strName + " не открывается.\n"; }

// It stands at the head of expected -o8 outputs, and of inputs that must be known as UTF-8. Join
// it to text with +, as the rows do: typed straight into one literal, a following "a" or "b" would
// be read as more digits of the \xbf escape.
const std::string g_strBom8 = "\xef\xbb\xbf";
// The same text is expected for -h with status-free success and for an unknown mode with status 2.
// It is read during static initialization, and g_SwitchCases copies it, so it must stay defined
// above that table. The same order holds for the other strings here.
const std::string g_strUsage = ReadGolden("golden/usage.txt");
// The banner comes once per run, ahead of the first file's line, however many files follow.
const std::string g_strWinToUtf8 = "Преобразование Windows 1251 -> Unicode UTF-8\n";
// No detection line follows in the rows that use this banner: with -iv the rows expect the file's
// line and then the next file, an error or the closing count.
const std::string g_strVortexToUtf8 = "Преобразование Vortex -> Unicode UTF-8\n";
// The three high bytes matter: with them the detector answers Windows 1251, whereas the pure ASCII
// inputs in these rows are reported as CP-866. Rows that use this text therefore expect Windows
// 1251 on both sides of the detection line.
const std::string g_str1251 = "ab   cd\r\n\xcf\xf0\xe8\r\n";         // "При" on its second line
// Each Cyrillic letter grows from one byte to two: CF becomes D0 9F, F0 becomes D1 80, E8 becomes
// D0 B8. With the three-byte mark in front, 14 input bytes become 20. The three blanks and both CR
// LF pairs must come through unchanged.
const std::string g_str1251AsUtf8 = g_strBom8 + "ab   cd\r\n\xd0\x9f\xd1\x80\xd0\xb8\r\n";

// Issue: a batch replaced its own inputs and earlier outputs, and a mask met what the run
// had just written. Each row: the refused file keeps its line, gets the writer's error line,
// and the reason goes to standard error; nothing else changes.
const CCliCase g_OwnFilesCases[] =   // {name, arguments, inputs, stdout, outputs, stderr}
{
    {"MaskOverInputsNeverReplacesOne", "-iw -o8 '*'",
     {{"notes.doc", g_str1251}, {"notes.txt", "plain\r\n"}},
     g_strWinToUtf8 + "notes.doc -> notes.txt\n" + CannotOpen("notes.txt")
         + "notes.txt -> notes.txt.txt\n" + Detected("OEM CP-866", "Windows 1251") + Done(2),
     {{"notes.txt.txt", g_strBom8 + "plain\r\n"}},
     "skrib: notes.txt: is an input of this run\n", 1},
    {"TwoInputsOfOneOutput", "-iw -o8 notes.doc notes.rtf",
     {{"notes.doc", g_str1251}, {"notes.rtf", "x\r\n"}},
     g_strWinToUtf8 + "notes.doc -> notes.txt\n" + Detected("Windows 1251", "Windows 1251")
         + "notes.rtf -> notes.txt\n" + CannotOpen("notes.txt") + Done(2),
     {{"notes.txt", g_str1251AsUtf8}},
     "skrib: notes.txt: was already written in this run\n", 1},
    {"DotFilesShareAnOutput", "-iw -o8 .bashrc .profile",
     {{".bashrc", "a=1\n"}, {".profile", "b=2\n"}},
     g_strWinToUtf8 + ".bashrc -> .txt\n" + Detected("OEM CP-866", "Windows 1251")
         + ".profile -> .txt\n" + CannotOpen(".txt") + Done(2),
     {{".txt", g_strBom8 + "a=1\r\n"}},
     "skrib: .txt: was already written in this run\n", 1},
    {"TwoListingsShareAnAscSet", "-iw -ob PROGRAM1.BAS PROGRAM2.BAS",
     {{"PROGRAM1.BAS", "10 PRINT 1\r\n"}, {"PROGRAM2.BAS", "10 PRINT 2\r\n"}},
     "Преобразование Windows 1251 -> Basic ASC\nPROGRAM1.BAS -> PROGRAM1.asc\n"
         + Detected("OEM CP-866", "Windows 1251") + "PROGRAM2.BAS -> PROGRAM2.asc\n"
         + CannotOpen("PROGRAM2.asc") + Done(2),
     {{"PROGRA.ASC.bin", g_strAscHeader}, {"PROGRA.ASC #000.bin", AscFullChunk("10 PRINT 1\n\x1a")}},
     "skrib: PROGRAM2.asc: was already written in this run\n", 1},
    {"AscSetNeverReplacesAnInputChunk", "-iv -ob 'PROGRA.ASC #000.bin'",
     {{"PROGRA.ASC #000.bin", "text"}},
     "Преобразование Vortex -> Basic ASC\nPROGRA.ASC #000.bin -> PROGRA.ASC #000.asc\n"
         + CannotOpen("PROGRA.ASC #000.asc") + Done(1),
     {},
     "skrib: PROGRA.ASC #000.asc: is an input of this run\n", 1},
    {"LaterMaskMeetsOnlyWhatWasThere", "-iw -o8 '*.doc' '*.txt'", {{"a.doc", g_str1251}},
     g_strWinToUtf8 + "a.doc -> a.txt\n" + Detected("Windows 1251", "Windows 1251")
         + "Файл(ы) '*.txt' не найден(ы)\n" + Done(1),
     {{"a.txt", g_str1251AsUtf8}},
     "", 1},
    {"SameFileTwice", "-iw -o8 a.doc a.doc", {{"a.doc", g_str1251}},
     g_strWinToUtf8 + "a.doc -> a.txt\n" + Detected("Windows 1251", "Windows 1251")
         + "a.doc -> a.txt\n" + CannotOpen("a.txt") + Done(2),
     {{"a.txt", g_str1251AsUtf8}},
     "skrib: a.txt: was already written in this run\n", 1},
    // Issue: the output name, a hard link to chunk #001 of the input set, was overwritten
    // while the set was read.
    {"OutputLinkedToAnInputChunk", "-ib -o8 P.ASC.bin",
     {{"P.ASC.bin", g_strAscHeader}, {"P.ASC #000.bin", AscChunk(std::string(256, 'a'))},
      {"P.ASC #001.bin", AscFullChunk("b\x1a")}},
     "Преобразование Basic ASC -> Unicode UTF-8\nP.ASC.bin -> P.ASC.txt\n" + CannotOpen("P.ASC.txt")
         + Done(1),
     {{"P.ASC.txt", AscFullChunk("b\x1a")}},
     "skrib: P.ASC.txt: is an input of this run\n", 1, "ln 'P.ASC #001.bin' P.ASC.txt"},
    // Issue: an ill-formed sequence swallowed the byte that broke it, here a line feed.
    {"BrokenUtf8KeepsItsLineFeed", "-iu -o8 t.txt", {{"t.txt", g_strBom8 + "X\xd0\nLine two"}},
     "Преобразование Unicode UTF-16LE -> Unicode UTF-8\nt.txt -> t.txt.txt\n"
         + Detected("Unicode UTF-8", "Unicode UTF-8") + Done(1),
     {{"t.txt.txt", g_strBom8 + "X\xef\xbf\xbd\r\nLine two"}},
     "skrib: t.txt: 1 ill-formed UTF-8 sequence read as U+FFFD (first at line 1, column 2)\n"},
};

// Each table has a fixture class of its own, because GoogleTest binds parameters to the class: a
// shared one would run both test bodies over both tables.
class OwnFilesTest : public testing::TestWithParam<CCliCase> {};
// The body only hands its row to ExpectCase, so a new case needs a row and no code.
TEST_P(OwnFilesTest, NeverReplacesWhatTheRunReadsOrWrote) { ExpectCase(GetParam()); }
// szName becomes the last part of the test's name, as in
// NoLoss/OwnFilesTest.NeverReplacesWhatTheRunReadsOrWrote/SameFileTwice. GoogleTest needs it to be
// unique within the table and made of letters, digits and underscores, without blanks or dashes.
INSTANTIATE_TEST_SUITE_P(NoLoss, OwnFilesTest, testing::ValuesIn(g_OwnFilesCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// The closing line when a bad option stops the run. The line feed is part of it, so a search for
// it also proves that the line ends there.
const std::string g_strTryHelp = "skrib: nothing converted; see 'skrib --help'\n";

// The run's switches, the mode words and the warnings about bad values.
const CCliCase g_SwitchCases[] =   // {name, arguments, inputs, stdout, outputs, stderr, status}
{
    {"NoClobberLeavesAnExistingOutput", "-n -iv -o8 a.vxt b.vxt",
     {{"a.vxt", "a"}, {"b.vxt", "b"}, {"a.txt", "keep"}},
     g_strVortexToUtf8 + "a.vxt -> a.txt\nb.vxt -> b.txt\n" + Done(2),
     {{"b.txt", g_strBom8 + "b"}},
     "skrib: a.txt: exists: left as it is (--no-clobber)\n"},
    {"NoClobberKeepsAnAscSet", "--no-clobber -iv -ob a.vxt",
     {{"a.vxt", "a"}, {"a     .ASC.bin", "old"}},
     "Преобразование Vortex -> Basic ASC\na.vxt -> a.asc\n" + Done(1), {},
     "skrib: a.asc: exists: left as it is (--no-clobber)\n"},
    {"QuietPrintsOnlyErrorLines", "-q -iv -o8 a.vxt gone.vxt dead.vxt", {{"a.vxt", "a"}},
     "Файл(ы) 'gone.vxt' не найден(ы)\n" + CannotOpen("dead.vxt"),
     {{"a.txt", g_strBom8 + "a"}},
     "skrib: dead.vxt: No such file or directory\n", 1, "ln -s nowhere dead.vxt"},
    {"QuietDropsTheDetectionLine", "--quiet -iw -o8 a.doc", {{"a.doc", g_str1251}}, "",
     {{"a.txt", g_str1251AsUtf8}}, ""},
    {"Version", "-V", {}, "skrib " SKRIB_VERSION "\nkernels: none\n", {}, "", 0, "export SKRIB_KERNELS=none"},
    {"LongVersionAfterModes", "-iv -o8 --version a.vxt", {{"a.vxt", "a"}},
     "skrib " SKRIB_VERSION "\nkernels: none\n", {}, "", 0, "export SKRIB_KERNELS=none"},
    {"HelpWinsOverVersion", "-V -h", {}, g_strUsage, {}, ""},
    {"ExitCodeAllConverted", "--exit-code -iv -o8 a.vxt", {{"a.vxt", "a"}},
     g_strVortexToUtf8 + "a.vxt -> a.txt\n" + Done(1), {{"a.txt", g_strBom8 + "a"}}, "", 0},
    {"ExitCodeMissingFile", "--exit-code -iv -o8 a.vxt gone.vxt", {{"a.vxt", "a"}},
     g_strVortexToUtf8 + "a.vxt -> a.txt\nФайл(ы) 'gone.vxt' не найден(ы)\n" + Done(1),
     {{"a.txt", g_strBom8 + "a"}}, "", 1},
    {"ExitCodeRefusedOutput", "--exit-code -iv -o8 a.vxt a.edp", {{"a.vxt", "a"}, {"a.edp", "b"}},
     g_strVortexToUtf8 + "a.vxt -> a.txt\na.edp -> a.txt\n" + CannotOpen("a.txt") + Done(2),
     {{"a.txt", g_strBom8 + "a"}}, "skrib: a.txt: was already written in this run\n", 1},
    {"ExitCodeUnreadableInput", "--exit-code -iv -o8 dead.vxt", {},
     g_strVortexToUtf8 + "dead.vxt -> dead.txt\n" + CannotOpen("dead.vxt") + Done(1), {},
     "skrib: dead.vxt: No such file or directory\n", 1, "ln -s nowhere dead.vxt"},
    {"ExitCodeNotAnAscHeader", "--exit-code -ib -o8 P.ASC.bin", {{"P.ASC.bin", "not a header"}},
     "Преобразование Basic ASC -> Unicode UTF-8\nP.ASC.bin -> P.ASC.txt\n" + CannotOpen("P.ASC.bin")
         + Done(1), {}, "skrib: P.ASC.bin: not a BASIC ASC header file\n", 1},
    {"ExitCodeOutputIsADirectory", "--exit-code -iv -o8 a.vxt", {{"a.vxt", "a"}, {"a.txt/x", "k"}},
     g_strVortexToUtf8 + "a.vxt -> a.txt\n" + CannotOpen("a.txt") + Done(1), {},
     "skrib: a.txt: is a directory\n", 1},
    {"ExitCodeNoClobber", "--exit-code -n -iv -o8 a.vxt", {{"a.vxt", "a"}, {"a.txt", "keep"}},
     g_strVortexToUtf8 + "a.vxt -> a.txt\n" + Done(1), {},
     "skrib: a.txt: exists: left as it is (--no-clobber)\n", 0},
    // A -t value that cannot be used is a warning, with --exit-code too.
    {"ExitCodeBadTabWidthIsAWarning", "--exit-code -t a.doc -iv -o8 a.vxt", {{"a.vxt", "a"}},
     g_strVortexToUtf8 + "a.vxt -> a.txt\n" + Done(1), {{"a.txt", g_strBom8 + "a"}},
     "skrib: tab width 'a.doc' is not a number: ignored\n", 0},
    {"ExitCodeNoFile", "--exit-code -ow", {}, "Преобразование Авто -> Windows 1251\n" + Done(0), {},
     "skrib: no file given\n", 2},
    {"ExitCodeUnknownMode", "--exit-code -ix a.vxt", {{"a.vxt", "a"}}, g_strUsage, {},
     "skrib: unknown input mode 'x'\n", 2},
    {"ExitCodeEqualModes", "--exit-code -iw -ow a.vxt", {{"a.vxt", "a"}},
     "Преобразование Windows 1251 -> Windows 1251\nБессмысленное преобразование делать не будем.\n",
     {}, "", 2},
    {"UnknownModesNamedAsTyped", "-i qq -o xyz a.vxt", {{"a.vxt", "a"}}, g_strUsage, {},
     "skrib: unknown input mode 'qq'\nskrib: unknown output mode 'xyz'\n", 2},
    {"OutputWordUtf8IsEight", "-iv -o utf8 a.vxt", {{"a.vxt", "a"}},
     g_strVortexToUtf8 + "a.vxt -> a.txt\n" + Done(1), {{"a.txt", g_strBom8 + "a"}}, ""},
    {"OutputWord866IsOem", "-iv -o866 a.vxt", {{"a.vxt", "\xf0\xd2\xc9"}},
     "Преобразование Vortex -> OEM CP-866\na.vxt -> a.txt\n" + Done(1), {{"a.txt", "\x8f\xe0\xa8"}}, ""},
    {"OutputWordCp1251", "-iv --output=CP1251 a.vxt", {{"a.vxt", "\xf0\xd2\xc9"}},
     "Преобразование Vortex -> Windows 1251\na.vxt -> a.txt\n" + Done(1), {{"a.txt", "\xcf\xf0\xe8"}}, ""},
    {"OutputWordUtf16le", "-iv -o UTF-16LE a.vxt", {{"a.vxt", "a"}},
     "Преобразование Vortex -> Unicode UTF-16LE\na.vxt -> a.txt\n" + Done(1),
     {{"a.txt", "\xff\xfe" "a\0"s}}, ""},
    // Fault: -iutf8 was taken as a; by its first letter it is u, which reads UTF-8 too.
    {"InputWordUtf8IsU", "-i utf-8 -ow t.txt", {{"t.txt", "\xd0\x9f\xd1\x80\xd0\xb8"}},
     "Преобразование Unicode UTF-16LE -> Windows 1251\nt.txt -> t.txt.txt\n"
         + Detected("Unicode UTF-8", "Unicode UTF-8") + Done(1),
     {{"t.txt.txt", "\xcf\xf0\xe8"}}, ""},
    {"InputWordUtf8Attached", "-iutf8 -ow t.txt", {{"t.txt", "\xd0\x9f\xd1\x80\xd0\xb8"}},
     "Преобразование Unicode UTF-16LE -> Windows 1251\nt.txt -> t.txt.txt\n"
         + Detected("Unicode UTF-8", "Unicode UTF-8") + Done(1),
     {{"t.txt.txt", "\xcf\xf0\xe8"}}, ""},
    {"InputWord1251", "-i 1251 -o8 a.doc", {{"a.doc", g_str1251}},
     g_strWinToUtf8 + "a.doc -> a.txt\n" + Detected("Windows 1251", "Windows 1251") + Done(1),
     {{"a.txt", g_str1251AsUtf8}}, ""},
    {"TabNotANumberWarned", "-t a.doc -iv -o8 t.vxt", {{"t.vxt", "\tx"}},
     g_strVortexToUtf8 + "t.vxt -> t.txt\n" + Done(1), {{"t.txt", g_strBom8 + "        x"}},
     "skrib: tab width 'a.doc' is not a number: ignored\n"},
    {"TabOutsideRangeWarned", "-t 17 -iv -o8 t.vxt", {{"t.vxt", "\tx"}},
     g_strVortexToUtf8 + "t.vxt -> t.txt\n" + Done(1), {{"t.txt", g_strBom8 + "        x"}},
     "skrib: tab width '17' is outside 2..16: ignored\n"},
    {"TabWithLettersWarned", "-t 4x -iv -o8 t.vxt", {{"t.vxt", "\tx"}},
     g_strVortexToUtf8 + "t.vxt -> t.txt\n" + Done(1), {{"t.txt", g_strBom8 + "    x"}},
     "skrib: tab width '4x' taken as 4\n"},
};

class SwitchTest : public testing::TestWithParam<CCliCase> {};
// The rows that give a status follow one scale, with or without --exit-code. 0 covers a converted
// file, one left by --no-clobber and an ignored -t value; 1 means that some file was missing,
// unreadable or refused while the rest went on; 2 means that the request itself could not be run,
// as with no file, an unknown mode or equal modes.
TEST_P(SwitchTest, PrintsWritesAndExitsExactly) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(NoLoss, SwitchTest, testing::ValuesIn(g_SwitchCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace

// Issue: a typo ran with defaults (--ouptut=8 wrote UTF-16LE). getopt's own words depend on
// the locale; the option named and the run stopped do not.
TEST(NoLoss, UnknownOptionWithExitCodeConvertsNothing)
{
    // Apart from the misspelt option the command has a readable input, so only that option can be
    // what stops it.
    const CRunResult result = RunSkrib("--exit-code --ouptut=8 a.vxt", {{"a.vxt", "a"}});
    EXPECT_EQ(result.nStatus, 2);
    // Not even the banner may appear. An unknown mode differs here: it prints the usage text on
    // standard output.
    EXPECT_EQ(result.strStdout, "");
    // The name is sought without its dashes or "=8", so the quoting around it does not matter. The
    // whole of standard error is shown if the search fails.
    EXPECT_NE(result.strStderr.find("ouptut"), std::string::npos) << result.strStderr;
    EXPECT_NE(result.strStderr.find(g_strTryHelp), std::string::npos) << result.strStderr;
    // The whole directory is compared, so a stray a.txt would fail the test as surely as a changed
    // input. The extra parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(result.files, (CFileMap{{"a.vxt", "a"}}));
}

// A replaced output keeps its permission bits; a new one gets what a plain create gives
// (0666 less the umask), never a temporary file's 0600.
TEST(NoLoss, OutputModes)
{
    // One run covers both paths: a.txt exists beforehand with unusual bits, b.txt does not exist.
    // The umask set in the preparation must still hold when the tool runs, or the mode expected of
    // b.txt would depend on the tester's own shell.
    const CRunResult result = RunSkrib("-iv -o8 a.vxt b.vxt", {{"a.vxt", "a"}, {"b.vxt", "b"}, {"a.txt", "old"}},
                                       "chmod 0640 a.txt && umask 002");
    // The new content is checked first because an untouched a.txt would also show 0640. A missing
    // file makes at() throw, which fails the test.
    EXPECT_EQ(result.files.at("a.txt"), g_strBom8 + "a");
    // 0640 is neither the 0664 of a new file under this umask nor a temporary file's 0600, so only
    // bits carried over from the old file give it.
    EXPECT_EQ(result.modes.at("a.txt"), 0640u);
    // 0666 with the bits of 002 cleared is 0664. The common umask 022 would give 0644, so the
    // value also shows that the umask was honoured.
    EXPECT_EQ(result.modes.at("b.txt"), 0664u);
}
