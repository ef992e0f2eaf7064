// tests/e2e/LinuxTest.cpp: the switches that make the tool at home on Linux: the form of
// Windows text outputs (--lf, --no-bom, --keep-tabs, --unix), "-" and -c for pipes, standard
// KOI8-R (mode r) and its detection, UTF-16LE without a mark, and --detect.
#include <gtest/gtest.h>

#include <tuple>

#include "e2e/CliHarness.h"

using namespace std::string_literals;

namespace {
std::string Done(int n) { return "Готово, обработано " + std::to_string(n) + " файлов.\n"; }
std::string Detected(const char* szFound, const char* szUsed)
{
    return "Автоопределение кодировки: "s + szFound + ", преобразование будет из: " + szUsed + "\n";
}

// ---- The form of each Windows text output -------------------------------------------------

// A Vortex text "a<tab>b", a line end, "ц": a tab at column 1 (stops every 8) and a letter.
const std::string g_strVortexIn = "a\tb\n\xc3"s;

struct COutputMode
{
    const char* szName;
    const char* szLetter;
    const char* szBanner;
    std::string strMark;          // the byte-order mark
    std::string strA, strB, strSpace, strTab, strCr, strLf, strTse;   // each character's bytes
};

void PrintTo(const COutputMode& m, std::ostream* os) { *os << m.szName; }

const COutputMode g_OutputModes[] =
{
    {"Utf16", "u", "Unicode UTF-16LE", "\xff\xfe", "a\0"s, "b\0"s, " \0"s, "\t\0"s, "\r\0"s, "\n\0"s, "\x46\x04"},
    {"Utf8",  "8", "Unicode UTF-8",    "\xef\xbb\xbf", "a", "b", " ", "\t", "\r", "\n", "\xd1\x86"},
    {"Cp1251", "w", "Windows 1251",    "", "a", "b", " ", "\t", "\r", "\n", "\xf6"},
    {"Cp866", "o", "OEM CP-866",       "", "a", "b", " ", "\t", "\r", "\n", "\xe6"},
    {"BKSet", "k", "KOI8R",            "", "a", "b", " ", "\t", "", "\n", "\xc3"},   // LF only, always
    {"Koi8r", "r", "KOI8-R",           "", "a", "b", " ", "\t", "\r", "\n", "\xc3"},
};

struct CFormSwitch
{
    const char* szName;
    const char* szArgs;
    bool bLineFeeds, bNoMark, bTabs;
};

void PrintTo(const CFormSwitch& f, std::ostream* os) { *os << f.szName; }

const CFormSwitch g_FormSwitches[] =
{
    {"Classic",  "",            false, false, false},
    {"Lf",       "--lf",        true,  false, false},
    {"NoBom",    "--no-bom",    false, true,  false},
    {"KeepTabs", "--keep-tabs", false, false, true},
    {"Unix",     "--unix",      true,  true,  true},
};

class FormTest : public testing::TestWithParam<std::tuple<COutputMode, CFormSwitch>> {};

TEST_P(FormTest, WritesTheFormAskedFor)
{
    const COutputMode& m = std::get<0>(GetParam());
    const CFormSwitch& f = std::get<1>(GetParam());
    std::string strWant = f.bNoMark ? "" : m.strMark;
    strWant += m.strA;
    if (f.bTabs)
        strWant += m.strTab;
    else
        for (int i = 0; i < 7; ++i)
            strWant += m.strSpace;
    strWant += m.strB + (f.bLineFeeds ? "" : m.strCr) + m.strLf + m.strTse;
    const CRunResult result = RunSkrib(std::string(f.szArgs) + " -iv -o" + m.szLetter + " t.vxt",
                                       {{"t.vxt", g_strVortexIn}});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strStdout, "Преобразование Vortex -> "s + m.szBanner + "\nt.vxt -> t.txt\n" + Done(1));
    EXPECT_EQ(result.files, (CFileMap{{"t.vxt", g_strVortexIn}, {"t.txt", strWant}}));
}

INSTANTIATE_TEST_SUITE_P(Linux, FormTest,
                         testing::Combine(testing::ValuesIn(g_OutputModes), testing::ValuesIn(g_FormSwitches)),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param).szName) + "_"
                                    + std::get<1>(info.param).szName;
                         });

// ---- Pipes, KOI8-R, detection --------------------------------------------------------------

// "Учёт её" in KOI8-R (ё is A3, between two letters), in UTF-8, and the same without ё.
const std::string g_strKoi8r = "\xf5\xde\xa3\xd4 \xc5\xa3\r\n";
const std::string g_strKoi8rAsUtf8 = "Учёт её\r\n";
const std::string g_strBKSet = "\xf5\xde\xc5\xd4 \xc5\xc5\r\n";    // "Учет ее": the BK set
const std::string g_strBom8 = "\xef\xbb\xbf";
// Mostly Latin UTF-16LE without a mark: "Skrib 3.2 — конвертор" and a line end.
const std::string g_strUtf16NoMark = "S\0k\0r\0i\0b\0 \0" "3\0.\0" "2\0 \0\x14\x20 \0:\x04>\x04=\x04\r\0\n\0"s;
const std::string g_strCp1251 = "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\r\n";   // "Привет, мир!"
const std::string g_strCp866 = "\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0!\r\n";
const std::string g_strUtf8 = "Привет, мир!\r\n";
// "Ещё раз спасибо за всё. Ёлку купим завтра" in KOI8-R: every ё at a word's edge.
const std::string g_strKoi8rYoAtEdges = "\xe5\xdd\xa3 \xd2\xc1\xda \xd3\xd0\xc1\xd3\xc9\xc2\xcf \xda\xc1 "
                                        "\xd7\xd3\xa3. \xb3\xcc\xcb\xd5 \xcb\xd5\xd0\xc9\xcd \xda\xc1\xd7\xd4\xd2\xc1\r\n";
// A short text padded with NULs to its 512-byte block, as copied off a BK disk.
const std::string g_strNulPadded = "LINK PR,PR1,PR2,WIN\r\nSBT PR\r\n"s + std::string(471, '\0');
const std::string g_strElfHead = "\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0\x01\0\0\0"s;

const CCliCase g_LinuxCases[] =   // {name, arguments, inputs, stdout, outputs, stderr, status}
{
    // A pipe is quiet: the lines of the run are left out, as iconv and gzip leave them out.
    {"StandardInputToStandardOutput", "-iv -o8 - < t.vxt", {{"t.vxt", "ab\x01" "cd\n"}},
     g_strBom8 + "ab cd\r\n", {}, ""},
    {"StandardInputVerbose", "-v -iv -o8 - < t.vxt", {{"t.vxt", "ab\x01" "cd\n"}},
     g_strBom8 + "ab cd\r\n", {},
     "Преобразование Vortex -> Unicode UTF-8\n- -> -\n" + Done(1)},
    // A pipe: standard input is read once into a file of its own, and the detector and the
    // Vortex look-ahead go back in it.
    {"PipeThroughDetectionAndLookAhead", "--verbose -ia -ov - < p", {{"t.txt", "one\r\n  two.\r\n three\r\n"}},
     "one\0\x02two.\0\x01three\n"s, {},
     "Преобразование Авто -> Vortex\n- -> -\n" + Detected("OEM CP-866", "OEM CP-866") + Done(1),
     0, "mkfifo p && (cat t.txt > p &)"},
    {"StdoutSwitchConcatenatesOutputs", "-c -iv -o8 --unix a.vxt b.vxt", {{"a.vxt", "a\n"}, {"b.vxt", "b\n"}},
     "a\nb\n", {}, ""},
    {"StdoutSwitchVerbose", "-c -v -iv -o8 --unix a.vxt b.vxt", {{"a.vxt", "a\n"}, {"b.vxt", "b\n"}},
     "a\nb\n", {},
     "Преобразование Vortex -> Unicode UTF-8\na.vxt -> -\nb.vxt -> -\n" + Done(2)},
    {"StdoutSwitchWithErrorLine", "--stdout -iv -o8 gone.vxt a.vxt", {{"a.vxt", "a"}},
     g_strBom8 + "a", {}, "Файл(ы) 'gone.vxt' не найден(ы)\n", 1},
    {"AscSetRefusesStdout", "-c -iv -ob a.vxt", {{"a.vxt", "a"}}, "", {},
     "skrib: BASIC ASC output is a set of files: it cannot go to standard output\n", 2},
    {"AscSetRefusesStdoutExitCode", "--exit-code -iv -ob - < a.vxt", {{"a.vxt", "a"}}, "", {},
     "skrib: BASIC ASC output is a set of files: it cannot go to standard output\n", 2},
    {"AscSetRefusesStdin", "-ib -o8 - < P.ASC.bin", {{"P.ASC.bin", "x"}}, "", {},
     "skrib: a BASIC ASC set is a header file and chunk files: it cannot come from standard input\n", 2},
    // Standard KOI8-R: mode r, and the detector's ё rule.
    {"Koi8rToUtf8KeepsYo", "-ir -o8 --unix r.txt", {{"r.txt", g_strKoi8r}},
     "Преобразование KOI8-R -> Unicode UTF-8\nr.txt -> r.txt.txt\n" + Detected("KOI8-R", "KOI8-R") + Done(1),
     {{"r.txt.txt", "Учёт её\n"}}, ""},
    {"Utf8ToKoi8r", "-iu -or u.txt", {{"u.txt", g_strBom8 + g_strKoi8rAsUtf8}},
     "Преобразование Unicode UTF-16LE -> KOI8-R\nu.txt -> u.txt.txt\n" + Detected("Unicode UTF-8", "Unicode UTF-8") + Done(1),
     {{"u.txt.txt", g_strKoi8r}}, ""},
    {"YoBetweenLettersIsKoi8r", "-ia -o8 r.txt", {{"r.txt", g_strKoi8r}},
     "Преобразование Авто -> Unicode UTF-8\nr.txt -> r.txt.txt\n" + Detected("KOI8-R", "KOI8-R") + Done(1),
     {{"r.txt.txt", g_strBom8 + g_strKoi8rAsUtf8}}, ""},
    {"LoneA3AfterBlankStaysBKSet", "-ia -o8 k.txt", {{"k.txt", g_strBKSet + " \xa3"}},
     "Преобразование Авто -> Unicode UTF-8\nk.txt -> k.txt.txt\n" + Detected("KOI8R", "KOI8R") + Done(1),
     {{"k.txt.txt", g_strBom8 + "Учет ее\r\n ┐"}}, ""},
    // ё at a word's edge: a letter on one side, a blank, a sign or a line end on the other.
    {"YoAtWordEdgesIsKoi8r", "-ia -o8 --unix r.txt", {{"r.txt", g_strKoi8rYoAtEdges}},
     "Преобразование Авто -> Unicode UTF-8\nr.txt -> r.txt.txt\n" + Detected("KOI8-R", "KOI8-R") + Done(1),
     {{"r.txt.txt", "Ещё раз спасибо за всё. Ёлку купим завтра\n"}}, ""},
    // UTF-8 with a bad byte is UTF-8; the bad byte is read as U+FFFD and told.
    {"Utf8WithABadByteIsUtf8", "-ia -o8 --unix u.txt",
     {{"u.txt", "Привет! Здесь один битый байт: \xff. Дальше текст идёт как обычно.\r\n"}},
     "Преобразование Авто -> Unicode UTF-8\nu.txt -> u.txt.txt\n" + Detected("Unicode UTF-8", "Unicode UTF-8") + Done(1),
     {{"u.txt.txt", "Привет! Здесь один битый байт: \uFFFD. Дальше текст идёт как обычно.\n"}},
     "skrib: u.txt: 1 ill-formed UTF-8 sequence read as U+FFFD (first at line 1, column 32)\n"},
    // NULs that pad a short text to its block do not make it UTF-16LE.
    {"NulPaddedTextIsNotUtf16", "-ia -o8 --unix p.txt", {{"p.txt", g_strNulPadded}},
     "Преобразование Авто -> Unicode UTF-8\np.txt -> p.txt.txt\n" + Detected("OEM CP-866", "OEM CP-866") + Done(1),
     {{"p.txt.txt", "LINK PR,PR1,PR2,WIN\nSBT PR\n"s + std::string(471, '\0')}}, ""},
    // An empty file and ASCII keep the detection line's CP-866, which reads them right.
    {"EmptyAndAsciiDetectedAsCp866", "-ia -o8 --unix e.txt a.txt", {{"e.txt", ""}, {"a.txt", "Hello\r\n"}},
     "Преобразование Авто -> Unicode UTF-8\ne.txt -> e.txt.txt\n" + Detected("OEM CP-866", "OEM CP-866")
         + "a.txt -> a.txt.txt\n" + Detected("OEM CP-866", "OEM CP-866") + Done(2),
     {{"e.txt.txt", ""}, {"a.txt.txt", "Hello\n"}}, ""},
    {"ModeKStaysTheBKSet", "-ik -o8 r.txt", {{"r.txt", g_strKoi8r}},
     "Преобразование KOI8R -> Unicode UTF-8\nr.txt -> r.txt.txt\n" + Detected("KOI8-R", "KOI8R") + Done(1),
     {{"r.txt.txt", g_strBom8 + "Уч┐т е┐\r\n"}}, ""},
    {"WordKoi8rIsModeR", "-i koi8-r -o8 r.txt", {{"r.txt", g_strKoi8r}},
     "Преобразование KOI8-R -> Unicode UTF-8\nr.txt -> r.txt.txt\n" + Detected("KOI8-R", "KOI8-R") + Done(1),
     {{"r.txt.txt", g_strBom8 + g_strKoi8rAsUtf8}}, ""},
    // UTF-16LE without a mark, mostly Latin: its high bytes give it away.
    {"Utf16WithoutMarkMostlyLatin", "-ia -o8 --unix u.txt", {{"u.txt", g_strUtf16NoMark}},
     "Преобразование Авто -> Unicode UTF-8\nu.txt -> u.txt.txt\n" + Detected("Unicode UTF-16LE", "Unicode UTF-16LE") + Done(1),
     {{"u.txt.txt", "Skrib 3.2 — кон\n"}}, ""},
    {"Cp1251WithNulsIsNotUtf16", "-ia -o8 --unix w.txt", {{"w.txt", g_strCp1251 + "\0"s + g_strCp1251}},
     "Преобразование Авто -> Unicode UTF-8\nw.txt -> w.txt.txt\n" + Detected("Windows 1251", "Windows 1251") + Done(1),
     {{"w.txt.txt", "Привет, мир!\n\0Привет, мир!\n"s}}, ""},   // --unix keeps the NUL
    // --detect: one line per file on standard output, nothing written.
    {"DetectEachEncoding", "--detect u16.txt u8.txt w.txt o.txt r.txt k.txt",
     {{"u16.txt", g_strUtf16NoMark}, {"u8.txt", g_strUtf8}, {"w.txt", g_strCp1251}, {"o.txt", g_strCp866},
      {"r.txt", g_strKoi8r}, {"k.txt", g_strBKSet}},
     "u16.txt: UTF-16LE\nu8.txt: UTF-8\nw.txt: CP1251\no.txt: CP866\nr.txt: KOI8-R\nk.txt: BK-KOI8\n", {}, ""},
    {"DetectStandardInput", "--detect - < w.txt", {{"w.txt", g_strCp1251}}, "-: CP1251\n", {}, ""},
    // Issue: --detect said CP866 for an empty file and for ASCII. A NUL is no ASCII.
    {"DetectEmptyAsciiAndBinary", "--detect e.txt a.txt b.bin p.txt r.txt u.txt",
     {{"e.txt", ""}, {"a.txt", "Hello, world!\r\n"}, {"b.bin", g_strElfHead}, {"p.txt", g_strNulPadded},
      {"r.txt", g_strKoi8rYoAtEdges}, {"u.txt", "Привет! Здесь один битый байт: \xff. Дальше.\r\n"}},
     "e.txt: empty\na.txt: ASCII\nb.bin: binary\np.txt: CP866\nr.txt: KOI8-R\nu.txt: UTF-8\n", {}, ""},
    {"DetectAsciiStandardInput", "--detect - < a.txt", {{"a.txt", "Hello\n"}}, "-: ASCII\n", {}, ""},
    {"DetectAsciiMarkedUtf8", "--detect a.txt", {{"a.txt", g_strBom8 + "Hello\n"}}, "a.txt: UTF-8\n", {}, ""},
    {"DetectMissingFileExitCode", "--detect --exit-code w.txt gone.txt dead.txt", {{"w.txt", g_strCp1251}},
     "w.txt: CP1251\n", {},
     "Файл(ы) 'gone.txt' не найден(ы)\nskrib: dead.txt: No such file or directory\n", 1, "ln -s nowhere dead.txt"},
};

class LinuxTest : public testing::TestWithParam<CCliCase> {};
TEST_P(LinuxTest, PrintsAndWritesExactly) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Linux, LinuxTest, testing::ValuesIn(g_LinuxCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
