// tests/e2e/MachineFaultTest.cpp: what the machine can do wrong under a run. Each case gives
// its lines, writes nothing it should not, never changes an input, and the batch goes on.
#include <gtest/gtest.h>

#include "e2e/CliHarness.h"

using namespace std::string_literals;

namespace {
std::string Done(int n) { return "Готово, обработано " + std::to_string(n) + " файлов.\n"; }

const std::string g_strBom8 = "\xef\xbb\xbf";
const std::string g_strAscHeader = "\xee\x3d\x02\x00\x00\x00"s;
const std::string g_strChunkHead = "\xee\x3d\x00\x01"s;

struct CFaultCase
{
    const char* szName;
    std::string strPrepare;       // shell command run in the directory before skrib
    bool bUnprivileged;           // run skrib as nobody when the tests run as root
    std::string strArgs;
    CFileMap inputs;
    std::string strStdout;
    CFileMap files;               // every regular file afterwards
};

void PrintTo(const CFaultCase& c, std::ostream* os) { *os << c.szName; }

const CFaultCase g_FaultCases[] =
{
    {"ReadOnlyOutputDirectory", "chmod a-w ro", true, "-iv -o8 ro/t.vxt ok.vxt",
     {{"ro/t.vxt", "a"}, {"ok.vxt", "b"}},
     "Преобразование Vortex -> Unicode UTF-8\nro/t.vxt -> ro/t.txt\nОшибка! ro/t.txt не открывается.\n"
     "ok.vxt -> ok.txt\n" + Done(2),
     {{"ro/t.vxt", "a"}, {"ok.vxt", "b"}, {"ok.txt", g_strBom8 + "b"}}},
    {"ReadOnlyDirectoryForAscSet", "chmod a-w ro", true, "-iv -ob ro/game.vxt",
     {{"ro/game.vxt", "a"}},
     "Преобразование Vortex -> Basic ASC\nro/game.vxt -> ro/game.asc\nОшибка! ro/game.asc не открывается.\n" + Done(1),
     {{"ro/game.vxt", "a"}}},
    // An output name that is a link is replaced by the new file, never written through; the
    // disk-full cases live in NoLossTest.
    {"LinkedOutputNameIsReplaced", "ln -s /dev/full t.txt", false, "-iv -o8 t.vxt ok.vxt",
     {{"t.vxt", std::string(300000, 'x')}, {"ok.vxt", "b"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\nok.vxt -> ok.txt\n" + Done(2),
     {{"t.vxt", std::string(300000, 'x')}, {"ok.vxt", "b"}, {"ok.txt", g_strBom8 + "b"},
      {"t.txt", g_strBom8 + std::string(300000, 'x')}}},
    {"LinkedVortexOutputNameIsReplaced", "ln -s /dev/full t.vxt", false, "-iw -ov t.txt",
     {{"t.txt", "one two\r\nthree\r\n"}},
     "Преобразование Windows 1251 -> Vortex\nt.txt -> t.vxt\n"
     "Автоопределение кодировки: OEM CP-866, преобразование будет из: Windows 1251\n" + Done(1),
     {{"t.txt", "one two\r\nthree\r\n"}, {"t.vxt", "one\x01two\0three\n"s}}},
    {"ChunkFileIsADirectoryOnReading", "mkdir 'P.ASC #000.bin'", false, "-ib -o8 P.ASC.bin",
     {{"P.ASC.bin", g_strAscHeader}},
     "Преобразование Basic ASC -> Unicode UTF-8\nP.ASC.bin -> P.ASC.txt\nОшибка! P.ASC.bin не открывается.\n" + Done(1),
     {{"P.ASC.bin", g_strAscHeader}}},
    {"SecondChunkIsADirectoryEndsText", "mkdir 'P.ASC #001.bin'", false, "-ib -o8 P.ASC.bin",
     {{"P.ASC.bin", g_strAscHeader}, {"P.ASC #000.bin", g_strChunkHead + std::string(256, 'z')}},
     "Преобразование Basic ASC -> Unicode UTF-8\nP.ASC.bin -> P.ASC.txt\n" + Done(1),
     {{"P.ASC.bin", g_strAscHeader}, {"P.ASC #000.bin", g_strChunkHead + std::string(256, 'z')},
      {"P.ASC.txt", g_strBom8 + std::string(256, 'z')}}},
    // The chunk that cannot take its name fails the whole set: no file of it is left.
    {"ChunkFileIsADirectoryOnWriting", "mkdir 'game  .ASC #000.bin'", false, "-iv -ob game.vxt",
     {{"game.vxt", "a"}},
     "Преобразование Vortex -> Basic ASC\ngame.vxt -> game.asc\nОшибка! game.asc не открывается.\n" + Done(1),
     {{"game.vxt", "a"}}},
    {"InputLinkedFromOutputName", "ln -s t.vxt t.txt", false, "-iv -o8 t.vxt",
     {{"t.vxt", "keep"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\nОшибка! t.txt не открывается.\n" + Done(1),
     {{"t.vxt", "keep"}}},
    {"HardLinkedOutputName", "ln t.vxt t.edp", false, "-iv -oe t.vxt",
     {{"t.vxt", "keep"}},
     "Преобразование Vortex -> Edasp\nt.vxt -> t.edp\nОшибка! t.edp не открывается.\n" + Done(1),
     {{"t.vxt", "keep"}, {"t.edp", "keep"}}},
};

class MachineFaultTest : public testing::TestWithParam<CFaultCase> {};

TEST_P(MachineFaultTest, ReportsWritesNothingStrayAndGoesOn)
{
    const CFaultCase& c = GetParam();
    const CRunResult result = RunSkrib(c.strArgs, c.inputs, c.strPrepare, c.bUnprivileged);
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strStdout, c.strStdout);
    EXPECT_EQ(result.files, c.files);
}

INSTANTIATE_TEST_SUITE_P(Machine, MachineFaultTest, testing::ValuesIn(g_FaultCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
