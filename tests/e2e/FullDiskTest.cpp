// tests/e2e/FullDiskTest.cpp: a disk that fills up under a conversion. Issue: the tool left a
// truncated output under the final name, or a set of empty chunks, and printed "Готово".
// Now the output is not put in place, the old one stays, and the run says why.
#include <gtest/gtest.h>

#include "e2e/CliHarness.h"
#include "support/AscSetBytes.h"

using namespace std::string_literals;

namespace {
std::string Done(int n) { return "Готово, обработано " + std::to_string(n) + " файлов.\n"; }

const std::string g_strOldChunk = AscFullChunk("old\x1a");

// 42,000 bytes: 420 lines of 98 letters. Every output of it is more than the disk has left.
std::string BigText()
{
    std::string str;
    for (int i = 0; i < 420; ++i)
        str += std::string(98, 'x') + "\r\n";
    return str;
}

struct CFullDiskCase
{
    const char* szName;
    std::string strArgs;
    std::string strBanner;
    std::string strOutput;        // the name the writer was given
    CFileMap old;                 // what the output's names held before the run
    std::string strReason;        // on a full tmpfs
};

void PrintTo(const CFullDiskCase& c, std::ostream* os) { *os << c.szName; }

const CFullDiskCase g_FullDiskCases[] =
{
    {"Utf16", "-iw -ou big.doc", "Windows 1251 -> Unicode UTF-16LE", "big.txt",
     {{"big.txt", "old output\r\n"}}, "No space left on device"},
    {"Utf8", "-iw -o8 big.doc", "Windows 1251 -> Unicode UTF-8", "big.txt",
     {{"big.txt", "old output\r\n"}}, "No space left on device"},
    {"Koi8", "-iw -ok big.doc", "Windows 1251 -> KOI8R", "big.txt",
     {{"big.txt", "old output\r\n"}}, "No space left on device"},
    {"Edasp", "-iw -oe big.doc", "Windows 1251 -> Edasp", "big.edp",
     {{"big.edp", "old output\n"}}, "No space left on device"},
    {"Vortex", "-iw -ov big.doc", "Windows 1251 -> Vortex", "big.vxt",
     {{"big.vxt", "old output\n"}}, "No space left on device"},
    {"AscSet", "-iw -ob big.doc", "Windows 1251 -> Basic ASC", "big.asc",
     {{"big   .ASC.bin", g_strAscHeader}, {"big   .ASC #000.bin", g_strOldChunk}},
     "chunk 2 could not be written: No space left on device"},
};

class FullDiskTest : public testing::TestWithParam<CFullDiskCase> {};

TEST_P(FullDiskTest, OldOutputStaysAndTheRunSaysWhy)
{
    const CFullDiskCase& c = GetParam();
    CFileMap inputs = c.old;
    inputs["big.doc"] = BigText();
    bool bTmpfs = false;
    const CRunResult result = RunSkribOnSmallDisk("--exit-code " + c.strArgs, inputs, bTmpfs);
    if (!bTmpfs && c.strOutput == "big.asc")
        GTEST_SKIP() << "no tmpfs here, and a file-size limit cannot fill a set of small files";
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strStdout, "Преобразование " + c.strBanner + "\nbig.doc -> " + c.strOutput + "\n"
              "Автоопределение кодировки: OEM CP-866, преобразование будет из: Windows 1251\n"
              "Ошибка! " + c.strOutput + " не открывается.\n" + Done(1));
    EXPECT_EQ(result.strStderr, "skrib: " + c.strOutput + ": "
              + (bTmpfs ? c.strReason : std::string("File too large")) + "\n");
    EXPECT_EQ(result.files, inputs);   // the old output whole, no temporary file left
}

INSTANTIATE_TEST_SUITE_P(NoLoss, FullDiskTest, testing::ValuesIn(g_FullDiskCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
