// tests/e2e/DriverTest.cpp: the command line, the messages and the batch loop, through the binary.
#include <gtest/gtest.h>

#include "e2e/CliHarness.h"

using namespace std::string_literals;

namespace {
const std::string g_strUsage = ReadGolden("golden/usage.txt");
const std::string g_strDone0 = "Готово, обработано 0 файлов.\n";

const CCliCase g_DriverCases[] =   // {name, arguments, input files, stdout, output files}
{
    {"NoArgumentsPrintsUsage", "", {}, g_strUsage, {}},
    {"HelpAfterModesAndFiles", "-iv -ow t.vxt -h", {{"t.vxt", "ab"}}, g_strUsage, {}},
    {"LongHelp", "--help", {}, g_strUsage, {}},
    {"AbbreviatedLongHelp", "--he -ow", {}, g_strUsage, {}},
    {"InputEightIsInvalid", "-i8 t.vxt", {{"t.vxt", "ab"}}, g_strUsage, {}},
    {"OutputAutoIsInvalid", "-oa t.vxt", {{"t.vxt", "ab"}}, g_strUsage, {}},
    {"UnknownLetterIsInvalid", "-ix", {}, g_strUsage, {}},
    {"OnlyOptions", "-ow", {}, "Преобразование Авто -> Windows 1251\n" + g_strDone0, {}},
    {"EqualLettersRefused", "-iw -ow a.txt", {{"a.txt", "x"}},
     "Преобразование Windows 1251 -> Windows 1251\n"
     "Бессмысленное преобразование делать не будем.\n", {}},
    {"InputUAloneEqualsDefaultOutput", "-iu a.txt", {{"a.txt", "x"}},
     "Преобразование Unicode UTF-16LE -> Unicode UTF-16LE\n"
     "Бессмысленное преобразование делать не будем.\n", {}},
    {"LowerAndUpperLetters", "-iK -o8", {}, "Преобразование KOI8R -> Unicode UTF-8\n" + g_strDone0, {}},
    {"RestOfModeArgumentIgnored", "-ikoi -owin", {},
     "Преобразование KOI8R -> Windows 1251\n" + g_strDone0, {}},
    {"LongOptionWithEquals", "--input=k --output w", {},
     "Преобразование KOI8R -> Windows 1251\n" + g_strDone0, {}},
    {"AbbreviatedLongOptions", "--in=o --out 8", {},
     "Преобразование OEM CP-866 -> Unicode UTF-8\n" + g_strDone0, {}},
    {"EmptyModeArgumentKeepsDefault", "-i '' -ow", {},
     "Преобразование Авто -> Windows 1251\n" + g_strDone0, {}},
    {"LaterOptionWins", "-iw -ik -o8", {}, "Преобразование KOI8R -> Unicode UTF-8\n" + g_strDone0, {}},
    {"UnknownOptionIgnored", "-x -ow", {}, "Преобразование Авто -> Windows 1251\n" + g_strDone0, {}},
    {"MaskMatchingNothing", "-ow 'none*.txt' missing.txt", {},
     "Преобразование Авто -> Windows 1251\n"
     "Файл(ы) 'none*.txt' не найден(ы)\n"
     "Файл(ы) 'missing.txt' не найден(ы)\n" + g_strDone0, {}},
    {"DirectoriesPassedOverSilently", "-ow 'd*'", {{"dir1/x", ""}, {"dir2/y", ""}},
     "Преобразование Авто -> Windows 1251\n" + g_strDone0, {}},
    {"DirectoryNamedExactly", "-ow dir1", {{"dir1/x", ""}},
     "Преобразование Авто -> Windows 1251\n" + g_strDone0, {}},
};

class DriverTest : public testing::TestWithParam<CCliCase> {};
TEST_P(DriverTest, PrintsAndWritesExactly) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Driver, DriverTest, testing::ValuesIn(g_DriverCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace

TEST(Driver, UnknownOptionIsReportedOnStandardError)
{
    const CRunResult result = RunSkrib("-x -ow", {});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_NE(result.strStderr.find("invalid option"), std::string::npos) << result.strStderr;
    EXPECT_EQ(result.strStdout, "Преобразование Авто -> Windows 1251\n" + g_strDone0);
}

TEST(Driver, MissingOptionArgumentIsReportedOnStandardError)
{
    const CRunResult result = RunSkrib("-ow -t", {});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_NE(result.strStderr.find("requires an argument"), std::string::npos) << result.strStderr;
    EXPECT_EQ(result.strStdout, "Преобразование Авто -> Windows 1251\n" + g_strDone0);
}
