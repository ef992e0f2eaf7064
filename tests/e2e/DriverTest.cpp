// tests/e2e/DriverTest.cpp: the command line, the messages and the batch loop, through the binary.
#include <gtest/gtest.h>

#include <cctype>

#include "e2e/CliHarness.h"

using namespace std::string_literals;

namespace {
const std::string g_strUsage = ReadGolden("golden/usage.txt");
const std::string g_strDone0 = "Готово, обработано 0 файлов.\n";
const std::string g_strNoFile = "skrib: no file given\n";

const CCliCase g_DriverCases[] =   // {name, arguments, input files, stdout, output files}
{
    {"NoArgumentsPrintsUsage", "", {}, g_strUsage, {}},
    {"HelpAfterModesAndFiles", "-iv -ow t.vxt -h", {{"t.vxt", "ab"}}, g_strUsage, {}},
    {"LongHelp", "--help", {}, g_strUsage, {}},
    {"AbbreviatedLongHelp", "--he -ow", {}, g_strUsage, {}},
    {"InputEightIsInvalid", "-i8 t.vxt", {{"t.vxt", "ab"}}, g_strUsage, {}, std::nullopt, 2},
    {"OutputAutoIsInvalid", "-oa t.vxt", {{"t.vxt", "ab"}}, g_strUsage, {}, std::nullopt, 2},
    {"UnknownLetterIsInvalid", "-ix", {}, g_strUsage, {}, std::nullopt, 2},
    // Without a file the lines stay those of an empty batch; the status says the line was wrong.
    {"OnlyOptions", "-ow", {}, "Преобразование Авто -> Windows 1251\n" + g_strDone0, {}, g_strNoFile, 2},
    {"EqualLettersRefused", "-iw -ow a.txt", {{"a.txt", "x"}},
     "Преобразование Windows 1251 -> Windows 1251\n"
     "Бессмысленное преобразование делать не будем.\n", {}, "", 2},
    {"InputUAloneEqualsDefaultOutput", "-iu a.txt", {{"a.txt", "x"}},
     "Преобразование Unicode UTF-16LE -> Unicode UTF-16LE\n"
     "Бессмысленное преобразование делать не будем.\n", {}, "", 2},
    {"LowerAndUpperLetters", "-iK -o8", {}, "Преобразование KOI8R -> Unicode UTF-8\n" + g_strDone0, {},
     g_strNoFile, 2},
    {"RestOfModeArgumentIgnored", "-ikoi -owin", {},
     "Преобразование KOI8R -> Windows 1251\n" + g_strDone0, {}, g_strNoFile, 2},
    {"LongOptionWithEquals", "--input=k --output w", {},
     "Преобразование KOI8R -> Windows 1251\n" + g_strDone0, {}, g_strNoFile, 2},
    // --in and --out stay --input and --output beside --in-place and --output-dir.
    {"AbbreviatedLongOptions", "--in=o --out 8", {},
     "Преобразование OEM CP-866 -> Unicode UTF-8\n" + g_strDone0, {}, g_strNoFile, 2},
    {"EmptyModeArgumentKeepsDefault", "-i '' -ow", {},
     "Преобразование Авто -> Windows 1251\n" + g_strDone0, {}, g_strNoFile, 2},
    {"LaterOptionWins", "-iw -ik -o8", {}, "Преобразование KOI8R -> Unicode UTF-8\n" + g_strDone0, {},
     g_strNoFile, 2},
    // Fault: a typo in an option ran the batch as if it were not there.
    {"UnknownOptionConvertsNothing", "-x -ow a.txt", {{"a.txt", "x"}}, "", {}, std::nullopt, 2},
    {"MaskMatchingNothing", "-ow 'none*.txt' missing.txt", {},
     "Преобразование Авто -> Windows 1251\n"
     "Файл(ы) 'none*.txt' не найден(ы)\n"
     "Файл(ы) 'missing.txt' не найден(ы)\n" + g_strDone0, {}, "", 1},
    {"DirectoriesPassedOverSilently", "-ow 'd*'", {{"dir1/x", ""}, {"dir2/y", ""}},
     "Преобразование Авто -> Windows 1251\n" + g_strDone0, {}},
    // Fault: a directory named without -r was passed over without a word, status 0.
    {"DirectoryNamedExactly", "-ow dir1", {{"dir1/x", ""}},
     "Преобразование Авто -> Windows 1251\n" + g_strDone0, {}, "skrib: dir1: is a directory\n", 1},
};

class DriverTest : public testing::TestWithParam<CCliCase> {};
TEST_P(DriverTest, PrintsAndWritesExactly) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Driver, DriverTest, testing::ValuesIn(g_DriverCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// getopt reports an option it refuses on stderr in its own words, which follow the locale (the
// tool asks for ru_RU.UTF-8; where that is installed, getopt speaks Russian). A row holds only
// to what no locale changes: the option letter stands alone on stderr (in quotes of some kind),
// each line there begins "skrib:" whatever path started the binary, and the run stops with
// status 2 before any file is touched.
struct COptionErrorCase { const char* szName; std::string strArgs; char chOption; };

void PrintTo(const COptionErrorCase& c, std::ostream* os) { *os << c.szName; }

const COptionErrorCase g_OptionErrorCases[] =   // {name, arguments, the letter named}
{
    {"UnknownOptionIsReportedOnStandardError",        "-x -ow", 'x'},
    {"MissingOptionArgumentIsReportedOnStandardError", "-ow -t", 't'},
};

// True when ch occurs in str with no ASCII letter or digit right before or after it.
bool HasLetterAlone(const std::string& str, char ch)
{
    auto isWordByte = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = str.find(ch); i != std::string::npos; i = str.find(ch, i + 1))
        if ((i == 0 || !isWordByte(str[i - 1])) && (i + 1 == str.size() || !isWordByte(str[i + 1])))
            return true;
    return false;
}

class OptionErrorTest : public testing::TestWithParam<COptionErrorCase> {};

TEST_P(OptionErrorTest, NamesTheOptionAndStops)
{
    const CRunResult result = RunSkrib("a.txt " + GetParam().strArgs, {{"a.txt", "x"}});
    EXPECT_EQ(result.nStatus, 2);
    EXPECT_FALSE(result.strStderr.empty());
    EXPECT_TRUE(HasLetterAlone(result.strStderr, GetParam().chOption)) << result.strStderr;
    EXPECT_EQ(result.strStderr.rfind("skrib: ", 0), 0u) << result.strStderr;
    EXPECT_EQ(result.strStderr.find("\n/"), std::string::npos) << result.strStderr;
    EXPECT_EQ(result.strStdout, "");
    EXPECT_EQ(result.files, (CFileMap{{"a.txt", "x"}}));
}

INSTANTIATE_TEST_SUITE_P(Driver, OptionErrorTest, testing::ValuesIn(g_OptionErrorCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
