// tests/e2e/OutcomeTest.cpp: every outcome told: the exit status of each case, the characters a
// file lost (said on stderr, or failing the file with --strict), control codes kept and
// dropped, and where outputs go (--in-place, -d, --keep-name, -r, binary files passed over).
#include <gtest/gtest.h>

#include "e2e/CliHarness.h"
#include "support/AscSetBytes.h"

using namespace std::string_literals;

namespace {
std::string Done(int n) { return "Готово, обработано " + std::to_string(n) + " файлов.\n"; }
std::string Banner(const char* szIn, const char* szOut)
{
    return "Преобразование "s + szIn + " -> " + szOut + "\n";
}
std::string Detected(const char* szFound, const char* szUsed)
{
    return "Автоопределение кодировки: "s + szFound + ", преобразование будет из: " + szUsed + "\n";
}
std::string ShellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

const std::string g_strBom8 = "\xef\xbb\xbf";
const std::string g_strUtf8 = "Привет\r\n";
const std::string g_strCp1251 = "\xcf\xf0\xe8\xe2\xe5\xf2\r\n";
const std::string g_strElf = "\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0\x01\0\0\0"s;

// ---- The exit status of each case ----------------------------------------------------------

const CCliCase g_StatusCases[] =   // {name, arguments, inputs, stdout, outputs, stderr, status, preparation}
{
    {"AllConvertedIsZero", "-iw -o8 a.txt", {{"a.txt", g_strCp1251}},
     Banner("Windows 1251", "Unicode UTF-8") + "a.txt -> a.txt.txt\n" + Detected("Windows 1251", "Windows 1251") + Done(1),
     {{"a.txt.txt", g_strBom8 + g_strUtf8}}, "", 0},
    // Fault: a missing file exited 0 unless --exit-code was given.
    {"MissingFileIsOne", "-iw -o8 gone.txt", {},
     Banner("Windows 1251", "Unicode UTF-8") + "Файл(ы) 'gone.txt' не найден(ы)\n" + Done(0), {}, "", 1},
    {"ExitCodeChangesNothing", "--exit-code -iw -o8 gone.txt", {},
     Banner("Windows 1251", "Unicode UTF-8") + "Файл(ы) 'gone.txt' не найден(ы)\n" + Done(0), {}, "", 1},
    {"PermissionDeniedIsOne", "-iw -o8 a.txt", {{"a.txt", g_strCp1251}},
     Banner("Windows 1251", "Unicode UTF-8") + "a.txt -> a.txt.txt\nОшибка! a.txt не открывается.\n" + Done(1), {},
     "skrib: a.txt: Permission denied\n", 1, "chmod 000 a.txt", true},
    {"DirectoryWithoutRecursiveIsOne", "-iw -o8 docs a.txt", {{"docs/x.txt", "x"}, {"a.txt", g_strCp1251}},
     Banner("Windows 1251", "Unicode UTF-8") + "a.txt -> a.txt.txt\n" + Detected("Windows 1251", "Windows 1251") + Done(1),
     {{"a.txt.txt", g_strBom8 + g_strUtf8}}, "skrib: docs: is a directory\n", 1},
    {"NoClobberIsLeftAsAsked", "-n -iw -o8 a.txt", {{"a.txt", g_strCp1251}, {"a.txt.txt", "old"}},
     Banner("Windows 1251", "Unicode UTF-8") + "a.txt -> a.txt.txt\n" + Done(1), {},
     "skrib: a.txt.txt: exists: left as it is (--no-clobber)\n", 0},
    {"UsageErrorConvertsNothing", "--bogus -iw -o8 a.txt", {{"a.txt", g_strCp1251}}, "", {}, std::nullopt, 2},
    {"ContradictionIsUsageError", "--in-place -d out -iw -o8 a.txt", {{"a.txt", g_strCp1251}}, "", {},
     "skrib: --in-place cannot go with -c, - or -d\nskrib: nothing converted; see 'skrib --help'\n", 2},
    {"InPlaceAscSetIsUsageError", "--in-place -iw -ob a.txt", {{"a.txt", g_strCp1251}}, "", {},
     "skrib: --in-place: a BASIC ASC set is a set of files: it cannot replace its input\n"
     "skrib: nothing converted; see 'skrib --help'\n", 2},
    {"KeepNameWithoutDirIsUsageError", "--keep-name -iw -o8 a.txt", {{"a.txt", g_strCp1251}}, "", {},
     "skrib: --keep-name needs -d DIR\nskrib: nothing converted; see 'skrib --help'\n", 2},
    // Fault: "-t 99 --exit-code" said "ignored" and then converted nothing.
    {"UnusableTabIsOnlyAWarning", "-t 99 --exit-code -iw -o8 a.txt", {{"a.txt", g_strCp1251}},
     Banner("Windows 1251", "Unicode UTF-8") + "a.txt -> a.txt.txt\n" + Detected("Windows 1251", "Windows 1251") + Done(1),
     {{"a.txt.txt", g_strBom8 + g_strUtf8}}, "skrib: tab width '99' is outside 2..16: ignored\n", 0},
    {"HelpIsZero", "-h -x", {}, ReadGolden("golden/usage.txt"), {}, std::nullopt, 0},
};

class StatusTest : public testing::TestWithParam<CCliCase> {};
TEST_P(StatusTest, ExitsAsTheRunWent) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Outcome, StatusTest, testing::ValuesIn(g_StatusCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// ---- Losses into each output kind, with and without --strict ------------------------------

// "x", a line end, then "✓y✓": two characters that no single-byte output holds, the first at
// line 2, column 1; and a text with a byte that breaks UTF-8 (line 1, column 2).
const std::string g_strChecks = g_strBom8 + "x\r\n\xe2\x9c\x93y\xe2\x9c\x93";
const std::string g_strBroken = g_strBom8 + "a\xff" "b";

struct CLossCase
{
    const char* szName;
    const char* szOut;            // the output letter
    std::string strInput;
    std::string strOutput;        // what the file holds without --strict
    std::string strStderr;
};

void PrintTo(const CLossCase& c, std::ostream* os) { *os << c.szName; }

const std::string g_strTwoLost = "skrib: u.txt: 2 characters not representable in ";
const std::string g_strAtLine2 = " (first at line 2, column 1)\n";
const std::string g_strIllFormed = "skrib: u.txt: 1 ill-formed UTF-8 sequence read as U+FFFD (first at line 1, column 2)\n";
const std::string g_strNotIn = "skrib: u.txt: 1 character not representable in ";
const std::string g_strBKBlank = "the BK character set, written as ' '";
const std::string g_strAtColumn2 = " (first at line 1, column 2)\n";

const CLossCase g_LossCases[] =
{
    {"Cp866", "o", g_strChecks, "x\r\n?y?", g_strTwoLost + "CP866, written as '?'" + g_strAtLine2},
    {"Cp1251", "w", g_strChecks, "x\r\n?y?", g_strTwoLost + "CP1251, written as '?'" + g_strAtLine2},
    {"Koi8r", "r", g_strChecks, "x\r\n?y?", g_strTwoLost + "KOI8-R, written as '?'" + g_strAtLine2},
    {"BKSet", "k", g_strChecks, "x\n y ", g_strTwoLost + "the BK character set, written as ' '" + g_strAtLine2},
    {"Edasp", "e", g_strChecks, "x\n y ", g_strTwoLost + "the BK character set, written as ' '" + g_strAtLine2},
    {"Vortex", "v", g_strChecks, "x\0 y "s, g_strTwoLost + "the BK character set, written as ' '" + g_strAtLine2},
    {"IllFormedIntoUtf8", "8", g_strBroken, g_strBom8 + "a\xef\xbf\xbd" "b",
     "skrib: u.txt: 1 ill-formed UTF-8 sequence read as U+FFFD (first at line 1, column 2)\n"},
    {"IllFormedIntoUtf16", "u", g_strBroken, "\xff\xfe" "a\0\xfd\xff" "b\0"s,
     "skrib: u.txt: 1 ill-formed UTF-8 sequence read as U+FFFD (first at line 1, column 2)\n"},
    // U+FFFD is not in CP866 either: both kinds, each on its line.
    {"IllFormedIntoCp866", "o", g_strBroken, "a?b",
     "skrib: u.txt: 1 ill-formed UTF-8 sequence read as U+FFFD (first at line 1, column 2)\n"
     "skrib: u.txt: 1 character not representable in CP866, written as '?' (first at line 1, column 2)\n"},
    {"IllFormedIntoCp1251", "w", g_strBroken, "a?b", g_strIllFormed + g_strNotIn + "CP1251, written as '?'" + g_strAtColumn2},
    {"IllFormedIntoKoi8r", "r", g_strBroken, "a?b", g_strIllFormed + g_strNotIn + "KOI8-R, written as '?'" + g_strAtColumn2},
    {"IllFormedIntoBKSet", "k", g_strBroken, "a b", g_strIllFormed + g_strNotIn + g_strBKBlank + g_strAtColumn2},
    {"IllFormedIntoEdasp", "e", g_strBroken, "a b", g_strIllFormed + g_strNotIn + g_strBKBlank + g_strAtColumn2},
    {"IllFormedIntoVortex", "v", g_strBroken, "a b", g_strIllFormed + g_strNotIn + g_strBKBlank + g_strAtColumn2},
};

class LossTest : public testing::TestWithParam<CLossCase> {};

std::string ModeName(const std::string& strLetter)
{
    static const std::map<std::string, std::string> s_Names =
    {
        {"o", "OEM CP-866"}, {"w", "Windows 1251"}, {"r", "KOI8-R"}, {"k", "KOI8R"}, {"e", "Edasp"},
        {"v", "Vortex"}, {"8", "Unicode UTF-8"}, {"u", "Unicode UTF-16LE"},
    };
    return s_Names.at(strLetter);
}

std::string OutputName(const std::string& strLetter)
{
    return strLetter == "e" ? "u.edp" : strLetter == "v" ? "u.vxt" : "u.txt.txt";
}

// Each loss is said on stderr, the output is written and the status stays 0.
TEST_P(LossTest, IsSaidOnStandardError)
{
    const CLossCase& c = GetParam();
    const std::string strOut = OutputName(c.szOut);
    const CCliCase run{c.szName, "-ia -o"s + c.szOut + " u.txt", {{"u.txt", c.strInput}},
                       Banner("Авто", ModeName(c.szOut).c_str()) + "u.txt -> " + strOut + "\n"
                           + Detected("Unicode UTF-8", "Unicode UTF-8") + Done(1),
                       {{strOut, c.strOutput}}, c.strStderr, 0};
    ExpectCase(run);
}

// With --strict the file fails: its previous output stays as it was, the status is 1.
TEST_P(LossTest, FailsTheFileWithStrict)
{
    const CLossCase& c = GetParam();
    const std::string strOut = OutputName(c.szOut);
    const CCliCase run{c.szName, "--strict -ia -o"s + c.szOut + " u.txt", {{"u.txt", c.strInput}, {strOut, "old"}},
                       Banner("Авто", ModeName(c.szOut).c_str()) + "u.txt -> " + strOut + "\n"
                           + Detected("Unicode UTF-8", "Unicode UTF-8") + Done(1),
                       {}, c.strStderr + "skrib: " + strOut + ": not written: characters would be lost (--strict)\n", 1};
    ExpectCase(run);
}

INSTANTIATE_TEST_SUITE_P(Outcome, LossTest, testing::ValuesIn(g_LossCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// A BASIC ASC set, the one output of many files: each loss said, and with --strict no file of
// the set written, the old header left as it was.
const std::string g_strAscFrom = "Преобразование Авто -> Basic ASC\nu.txt -> u.asc\n" + Detected("Unicode UTF-8", "Unicode UTF-8");
const std::string g_strAscOldHeader = "u     .ASC.bin";

const CCliCase g_SetLossCases[] =   // {name, arguments, inputs, stdout, outputs, stderr, status}
{
    {"NotRepresentableIntoAsc", "-ia -ob u.txt", {{"u.txt", g_strChecks}}, g_strAscFrom + Done(1),
     {{g_strAscOldHeader, g_strAscHeader}, {"u     .ASC #000.bin", AscFullChunk("x\n y \x1a")}},
     g_strTwoLost + "the BK character set, written as ' '" + g_strAtLine2},
    {"IllFormedIntoAsc", "-ia -ob u.txt", {{"u.txt", g_strBroken}}, g_strAscFrom + Done(1),
     {{g_strAscOldHeader, g_strAscHeader}, {"u     .ASC #000.bin", AscFullChunk("a b\x1a")}},
     g_strIllFormed + g_strNotIn + g_strBKBlank + g_strAtColumn2},
    {"NotRepresentableIntoAscStrict", "--strict -ia -ob u.txt", {{"u.txt", g_strChecks}, {g_strAscOldHeader, "old"}},
     g_strAscFrom + Done(1), {},
     g_strTwoLost + "the BK character set, written as ' '" + g_strAtLine2
         + "skrib: u.asc: not written: characters would be lost (--strict)\n", 1},
    {"IllFormedIntoAscStrict", "--strict -ia -ob u.txt", {{"u.txt", g_strBroken}, {g_strAscOldHeader, "old"}},
     g_strAscFrom + Done(1), {},
     g_strIllFormed + g_strNotIn + g_strBKBlank + g_strAtColumn2
         + "skrib: u.asc: not written: characters would be lost (--strict)\n", 1},
};

class SetLossTest : public testing::TestWithParam<CCliCase> {};
TEST_P(SetLossTest, IsSaidForTheWholeSet) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Outcome, SetLossTest, testing::ValuesIn(g_SetLossCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// Long texts, so that the vector kernels meet the lost character mid-stream: the block paths
// must hand it to the per-character way, where it is counted at its place.
const std::string g_strLongCyrillic = [] { std::string s; for (int i = 0; i < 100; ++i) s += "жизнь "; return s; }();
const std::string g_strLong1251 = [] { std::string s; for (int i = 0; i < 100; ++i) s += "\xe6\xe8\xe7\xed\xfc "; return s; }();

const CCliCase g_KernelLossCases[] =   // {name, arguments, inputs, stdout, outputs, stderr, status}
{
    // U+0462 (ѣ) is in no code page here; 1251's euro sign (88) is not in CP866.
    {"Utf8ToCp1251StopsAtALetterItLacks", "-q -i utf8 -ow --strict u.txt",
     {{"u.txt", g_strBom8 + g_strLongCyrillic + "\xd1\xa3" + g_strLongCyrillic}}, "", {},
     "skrib: u.txt: 1 character not representable in CP1251, written as '?' (first at line 1, column 601)\n"
     "skrib: u.txt.txt: not written: characters would be lost (--strict)\n", 1},
    {"Cp1251ToCp866StopsAtTheEuro", "-q -iw -oo w.txt",
     {{"w.txt", g_strLong1251 + "\n" + g_strLong1251 + "\x88" + g_strLong1251}}, "",
     {{"w.txt.txt", [] { std::string s = "\xa6\xa8\xa7\xad\xec "; std::string r; for (int i = 0; i < 100; ++i) r += s;
                         return r + "\r\n" + r + "?" + r; }()}},
     "skrib: w.txt: 1 character not representable in CP866, written as '?' (first at line 2, column 601)\n", 0},
    {"Cp1251ToVortexCountsTheEuro", "-q -iw -ov w.txt", {{"w.txt", "a\x88" "b"}}, "", {{"w.vxt", "a b"}},
     "skrib: w.txt: 1 character not representable in the BK character set, written as ' ' (first at line 1, column 2)\n", 0},
    // Half a surrogate pair in a UTF-16LE text is no character UTF-8 can hold: each is written
    // as U+FFFD and counted (a low half alone, a high half before a letter and at the end). A
    // whole pair is no loss, and UTF-16LE output keeps a half as it was.
    {"Utf16HalfPairsIntoUtf8", "-q -iu -o8 --unix s.txt",
     {{"s.txt", "\xff\xfe" "a\0\x00\xd8" "b\0\n\0\x00\xdc" "c\0\x3d\xd8"s}}, "",
     {{"s.txt.txt", "a\xef\xbf\xbd" "b\n\xef\xbf\xbd" "c\xef\xbf\xbd"}},
     "skrib: s.txt: 3 characters not representable in UTF-8, written as U+FFFD (first at line 1, column 2)\n", 0},
    {"Utf16HalfPairAfterALongLineStrict", "-q --strict -iu -o8 --unix s.txt",
     {{"s.txt", [] { std::string s = "\xff\xfe"; for (int i = 0; i < 300; ++i) s += "6\x04"s; return s + "\x00\xd8" "b\0"s; }()},
      {"s.txt.txt", "old"}}, "", {},
     "skrib: s.txt: 1 character not representable in UTF-8, written as U+FFFD (first at line 1, column 301)\n"
     "skrib: s.txt.txt: not written: characters would be lost (--strict)\n", 1},
    {"Utf16PairIsNoLoss", "-q -iu -o8 --unix s.txt", {{"s.txt", "\xff\xfe" "a\0\x3d\xd8\x00\xde" "b\0"s}}, "",
     {{"s.txt.txt", "a\xf0\x9f\x98\x80" "b"}}, "", 0},
    {"Utf16HalfPairKeptInUtf16", "-q -ia -ou s.txt", {{"s.txt", "\xff\xfe" "a\0\x00\xd8" "b\0"s}}, "",
     {{"s.txt.txt", "\xff\xfe" "a\0\x00\xd8" "b\0"s}}, "", 0},
    // A standard input into a pipe still says what it lost.
    {"PipeStillSaysItsLosses", "-iw -oo - < w.txt", {{"w.txt", "a\x88"}}, "a?", {},
     "skrib: -: 1 character not representable in CP866, written as '?' (first at line 1, column 2)\n", 0},
};

class KernelLossTest : public testing::TestWithParam<CCliCase> {};
TEST_P(KernelLossTest, CountsEveryLoss) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Outcome, KernelLossTest, testing::ValuesIn(g_KernelLossCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// The place of a loss counts from after a byte-order mark, and from the first byte without one;
// U+2713 (✓) is in no code page here.
const std::string g_strLost866 = "1 character not representable in CP866, written as '?' (first at line ";
const CCliCase g_LossPlaceCases[] =   // {name, arguments, inputs, stdout, outputs, stderr, status}
{
    {"Utf16AfterItsMark", "-q -iu -oo a.txt", {{"a.txt", "\xff\xfex\0\r\0\n\0\x13\x27"s}}, "",
     {{"a.txt.txt", "x\r\n?"}}, "skrib: a.txt: " + g_strLost866 + "2, column 1)\n", 0},
    {"Utf16WithoutAMark", "-q -iu -oo b.txt", {{"b.txt", "x\0\x13\x27"s}}, "",
     {{"b.txt.txt", "x?"}}, "skrib: b.txt: " + g_strLost866 + "1, column 2)\n", 0},
    {"Utf8AfterItsMark", "-q -i utf8 -oo c.txt", {{"c.txt", g_strBom8 + "a\xe2\x9c\x93"}}, "",
     {{"c.txt.txt", "a?"}}, "skrib: c.txt: " + g_strLost866 + "1, column 2)\n", 0},
    {"Utf8WithoutAMark", "-q -i utf8 -oo d.txt", {{"d.txt", "a\r\nb\xe2\x9c\x93"}}, "",
     {{"d.txt.txt", "a\r\nb?"}}, "skrib: d.txt: " + g_strLost866 + "2, column 2)\n", 0},
};

class LossPlaceTest : public testing::TestWithParam<CCliCase> {};
TEST_P(LossPlaceTest, CountsFromTheText) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Outcome, LossPlaceTest, testing::ValuesIn(g_LossPlaceCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// ---- Control codes kept and dropped --------------------------------------------------------

// A form feed, an escape sequence, a lone CR, a CR LF, a NUL, a run code 1 and a CR at the end.
const std::string g_strControls = "a\fb\x1b[1mc\rd\r\ne\0f\x01g\r"s;

const CCliCase g_ControlCases[] =   // {name, arguments, inputs, stdout, outputs, stderr}
{
    // Fault: a form feed and an escape vanished, and "строка1\rстрока2\r" became one line.
    {"DroppedInTheClassicForm", "-q -iw -o8 --lf --no-bom c.txt", {{"c.txt", g_strControls}}, "",
     {{"c.txt.txt", "ab[1mcd\ne\nf g"}}, ""},
    {"KeptWithTheSwitch", "-q -iw -o8 --lf --no-bom --keep-controls c.txt", {{"c.txt", g_strControls}}, "",
     {{"c.txt.txt", "a\fb\x1b[1mc\rd\ne\0f\x01g\r"s}}, ""},
    {"KeptByUnix", "-q -iw -o8 --unix c.txt", {{"c.txt", g_strControls}}, "",
     {{"c.txt.txt", "a\fb\x1b[1mc\rd\ne\0f\x01g\r"s}}, ""},
    {"KeptInUtf16WithCrLf", "-q -iw -ou --keep-controls c.txt", {{"c.txt", "a\f\rb\r\n"}}, "",
     {{"c.txt.txt", "\xff\xfe" "a\0\f\0\r\0b\0\r\0\n\0"s}}, ""},
    {"KeptAsBytesInTheBKSet", "-q -iw -ok --keep-controls c.txt", {{"c.txt", "a\f\x1b" "b"}}, "",
     {{"c.txt.txt", "a\f\x1b" "b"}}, ""},
    // Long lines with a lone CR every few letters: the kernels stop at each and a CR at the end
    // of a span waits for the code after it.
    {"KeptThroughTheBlockPath", "-q -iw -o8 --unix c.txt",
     {{"c.txt", [] { std::string s; for (int i = 0; i < 3000; ++i) s += i % 50 == 49 ? "\r\n" : "\xe6\xe8\xe7\xed\xfc\r"; return s; }()}},
     "", {{"c.txt.txt", [] { std::string s; for (int i = 0; i < 3000; ++i) s += i % 50 == 49 ? "\n" : "жизнь\r"; return s; }()}}, ""},
    {"KeptFromUtf16ThroughTheBlockPath", "-q -iu -o8 --keep-controls --no-bom c.txt",
     {{"c.txt", [] { std::string s = "\xff\xfe"; for (int i = 0; i < 3000; ++i) s += i % 50 == 49 ? "\r\0\n\0"s : "6\x04\r\0\f\0"s; return s; }()}},
     "", {{"c.txt.txt", [] { std::string s; for (int i = 0; i < 3000; ++i) s += i % 50 == 49 ? "\r\n" : "ж\r\f"; return s; }()}}, ""},
    // BK inputs keep their rules: 1 is still a blank run, 0 a line end.
    {"BKInputKeepsItsRules", "-q -iv -o8 --unix v.vxt", {{"v.vxt", "a\x01" "b\0c"s}}, "",
     {{"v.txt", "a b\nc"}}, ""},
};

class ControlTest : public testing::TestWithParam<CCliCase> {};
TEST_P(ControlTest, WritesExactly) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Outcome, ControlTest, testing::ValuesIn(g_ControlCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// ---- Where outputs go ----------------------------------------------------------------------

const CCliCase g_PlaceCases[] =   // {name, arguments, inputs, stdout, outputs, stderr, status, preparation}
{
    {"OutputDirKeepsTheRelativePath", "-q -iw -o8 -d out src/a/x.doc ./y.doc", {{"src/a/x.doc", g_strCp1251}, {"y.doc", "y"}},
     "", {{"out/src/a/x.txt", g_strBom8 + g_strUtf8}, {"out/y.txt", g_strBom8 + "y"}}, ""},
    {"OutputDirShowsThePath", "-iw -o8 --output-dir=out/deep src/x.doc", {{"src/x.doc", "x"}},
     Banner("Windows 1251", "Unicode UTF-8") + "src/x.doc -> out/deep/src/x.txt\n"
         + Detected("OEM CP-866", "Windows 1251") + Done(1),
     {{"out/deep/src/x.txt", g_strBom8 + "x"}}, ""},
    {"OutputDirDotDotKeepsTheName", "-q -iw -o8 -d out ../work/src/x.doc", {{"src/x.doc", "x"}}, "",
     {{"out/x.txt", g_strBom8 + "x"}}, ""},
    {"KeepNameUnderOutputDir", "-q -iw -o8 -d out --keep-name src/x.txt", {{"src/x.txt", "x"}}, "",
     {{"out/src/x.txt", g_strBom8 + "x"}}, ""},
    {"OutputDirThatIsAFileFails", "-q -iw -o8 -d out x.doc", {{"x.doc", "x"}, {"out", "file"}},
     "Ошибка! out/x.txt не открывается.\n", {}, "skrib: out/x.txt: Not a directory: out\n", 1},
    {"InPlaceConvertsTheFile", "-q --in-place -iw -o8 --unix a.txt b.txt", {{"a.txt", g_strCp1251}, {"b.txt", "b"}},
     "", {{"a.txt", "Привет\n"}, {"b.txt", "b"}}, ""},
    // A link: the file it leads to is converted, the link stays a link (not listed as a file).
    {"InPlaceThroughALink", "-q --in-place -iw -o8 --unix link.txt", {{"real.txt", g_strCp1251}}, "",
     {{"real.txt", "Привет\n"}}, "", 0, "ln -s real.txt link.txt"},
    {"InPlaceInAReadOnlyFolder", "-q --in-place -iw -o8 ro/a.txt", {{"ro/a.txt", g_strCp1251}},
     "Ошибка! ro/a.txt не открывается.\n", {}, "skrib: ro/a.txt: Permission denied\n", 1, "chmod a-w ro", true},
    {"InPlacePassesOverABinary", "-q --in-place -iw -o8 a.bin a.txt", {{"a.bin", g_strElf}, {"a.txt", "a"}},
     "", {{"a.txt", g_strBom8 + "a"}}, "skrib: a.bin: binary file, passed over\n", 0},
    // A text padded with NULs to a disk block, a UTF-16LE text and a Vortex text are texts (the
    // padding is converted as the text's own NULs are: kept, with --unix).
    {"PaddedTextIsText", "-q --in-place -iw -o8 --unix p.txt",
     {{"p.txt", "ab\r\n" + std::string(508, '\0')}}, "", {{"p.txt", "ab\n" + std::string(508, '\0')}}, ""},
    {"Utf16IsText", "-q --in-place -iu -o8 --unix p.txt", {{"p.txt", "\xff\xfe" "a\0b\0\n\0"s}}, "",
     {{"p.txt", "ab\n"}}, ""},
    {"VortexIsText", "-q --in-place -iv -o8 --unix p.vxt", {{"p.vxt", "ab\x01" "cd\0ef\n"s}}, "",
     {{"p.vxt", "ab cd\nef\n"}}, ""},
};

class PlaceTest : public testing::TestWithParam<CCliCase> {};
TEST_P(PlaceTest, WritesWhereAsked) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Outcome, PlaceTest, testing::ValuesIn(g_PlaceCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// The exec bit of a script survives --in-place, and its content is converted.
TEST(Outcome, InPlaceKeepsTheExecBit)
{
    const CRunResult result = RunSkrib("-q --in-place -iw -o8 --unix run.sh",
                                       {{"run.sh", "#!/bin/sh\necho \xcf\xf0\xe8\xe2\xe5\xf2\n"}}, "chmod 0755 run.sh");
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.files.at("run.sh"), "#!/bin/sh\necho Привет\n");
    EXPECT_EQ(result.modes.at("run.sh"), 0755u);
}

// The same output twice with an absolute input: only its last component stays under -d.
TEST(Outcome, AbsoluteInputUnderOutputDir)
{
    const CRunResult result = RunSkrib("-q -iw -o8 -d out \"$PWD/src/x.doc\"", {{"src/x.doc", "x"}});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.files, (CFileMap{{"src/x.doc", "x"}, {"out/x.txt", g_strBom8 + "x"}}));
}

// A tree: a binary file passed over, a hidden file and a hidden folder, a link to a folder.
const CFileMap g_Tree =
{
    {"tree/a.txt", g_strCp1251}, {"tree/sub/b.doc", "b"}, {"tree/sub/img.bin", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s},
    {"tree/.hidden.txt", "h"}, {"tree/.git/config", "c"}, {"other/c.txt", "c"},
};

TEST(Outcome, RecursiveOverATree)
{
    const CRunResult result = RunSkrib("-iw -o8 --unix -r -d out tree", g_Tree, "ln -s ../other tree/other");
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strStdout, Banner("Windows 1251", "Unicode UTF-8") + "tree/a.txt -> out/tree/a.txt.txt\n"
              + Detected("Windows 1251", "Windows 1251") + "tree/sub/b.doc -> out/tree/sub/b.txt\n"
              + Detected("OEM CP-866", "Windows 1251") + Done(3));
    EXPECT_EQ(result.strStderr, "skrib: tree/sub/img.bin: binary file, passed over\n");
    CFileMap want = g_Tree;
    want["out/tree/a.txt.txt"] = "Привет\n";
    want["out/tree/sub/b.txt"] = "b";
    EXPECT_EQ(result.files, want);
}

TEST(Outcome, RecursiveMaskMatchesAtEveryLevel)
{
    const CRunResult result = RunSkrib("-q -iw -o8 --unix -r 'tree/*.txt'", g_Tree);
    EXPECT_EQ(result.nStatus, 0);
    CFileMap want = g_Tree;
    want["tree/a.txt.txt"] = "Привет\n";
    EXPECT_EQ(result.files, want);
}

// Fault: a second run over a tree converted the first run's outputs. The folder of -d is kept
// out of the walk, so the same tree gives the same files twice.
TEST(Outcome, RecursiveTwiceIntoAnOutputDir)
{
    const std::string strRun = " -q -iw -o8 --unix -r -d out .";
    const CRunResult result = RunSkrib(strRun + " && " + ShellQuote(SKRIB_BINARY) + strRun, g_Tree);
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strStderr, "skrib: ./tree/sub/img.bin: binary file, passed over\n"
                                "skrib: ./tree/sub/img.bin: binary file, passed over\n");
    CFileMap want = g_Tree;
    want["out/tree/a.txt.txt"] = "Привет\n";
    want["out/tree/sub/b.txt"] = "b";
    want["out/other/c.txt.txt"] = "c";
    EXPECT_EQ(result.files, want);
}

TEST(Outcome, DetectNamesABinary)
{
    const CRunResult result = RunSkrib("--detect a.bin a.txt", {{"a.bin", g_strElf}, {"a.txt", g_strCp1251}});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strStdout, "a.bin: binary\na.txt: CP1251\n");
}
} // namespace
