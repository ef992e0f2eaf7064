// tests/e2e/MachineFaultTest.cpp: what the machine can do wrong under a run. Each case gives
// its lines, writes nothing it should not, never changes an input, and the batch goes on.
#include <gtest/gtest.h>

#include "e2e/CliHarness.h"
#include "support/AscSetBytes.h"

using namespace std::string_literals;

namespace {
std::string Done(int n) { return "Готово, обработано " + std::to_string(n) + " файлов.\n"; }

const std::string g_strBom8 = "\xef\xbb\xbf";

// {name, arguments, inputs, stdout, outputs, stderr (not checked), status, preparation,
// unprivileged}. Every input stays as it was and nothing but the outputs is added.
const CCliCase g_FaultCases[] =
{
    {"ReadOnlyOutputDirectory", "-iv -o8 ro/t.vxt ok.vxt", {{"ro/t.vxt", "a"}, {"ok.vxt", "b"}},
     "Преобразование Vortex -> Unicode UTF-8\nro/t.vxt -> ro/t.txt\nОшибка! ro/t.txt не открывается.\n"
     "ok.vxt -> ok.txt\n" + Done(2),
     {{"ok.txt", g_strBom8 + "b"}}, std::nullopt, 1, "chmod a-w ro", true},
    {"ReadOnlyDirectoryForAscSet", "-iv -ob ro/game.vxt", {{"ro/game.vxt", "a"}},
     "Преобразование Vortex -> Basic ASC\nro/game.vxt -> ro/game.asc\nОшибка! ro/game.asc не открывается.\n" + Done(1),
     {}, std::nullopt, 1, "chmod a-w ro", true},
    // An output name that is a link is replaced by the new file, never written through; the
    // disk-full cases live in NoLossTest.
    {"LinkedOutputNameIsReplaced", "-iv -o8 t.vxt ok.vxt",
     {{"t.vxt", std::string(300000, 'x')}, {"ok.vxt", "b"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\nok.vxt -> ok.txt\n" + Done(2),
     {{"ok.txt", g_strBom8 + "b"}, {"t.txt", g_strBom8 + std::string(300000, 'x')}},
     std::nullopt, 0, "ln -s /dev/full t.txt"},
    {"LinkedVortexOutputNameIsReplaced", "-iw -ov t.txt", {{"t.txt", "one two\r\nthree\r\n"}},
     "Преобразование Windows 1251 -> Vortex\nt.txt -> t.vxt\n"
     "Автоопределение кодировки: OEM CP-866, преобразование будет из: Windows 1251\n" + Done(1),
     {{"t.vxt", "one\x01two\0three\n"s}}, std::nullopt, 0, "ln -s /dev/full t.vxt"},
    {"ChunkFileIsADirectoryOnReading", "-ib -o8 P.ASC.bin", {{"P.ASC.bin", g_strAscHeader}},
     "Преобразование Basic ASC -> Unicode UTF-8\nP.ASC.bin -> P.ASC.txt\nОшибка! P.ASC.bin не открывается.\n" + Done(1),
     {}, std::nullopt, 1, "mkdir 'P.ASC #000.bin'"},
    {"SecondChunkIsADirectoryEndsText", "-ib -o8 P.ASC.bin",
     {{"P.ASC.bin", g_strAscHeader}, {"P.ASC #000.bin", AscChunk(std::string(256, 'z'))}},
     "Преобразование Basic ASC -> Unicode UTF-8\nP.ASC.bin -> P.ASC.txt\n" + Done(1),
     {{"P.ASC.txt", g_strBom8 + std::string(256, 'z')}}, std::nullopt, 0, "mkdir 'P.ASC #001.bin'"},
    // The chunk that cannot take its name fails the whole set: no file of it is left.
    {"ChunkFileIsADirectoryOnWriting", "-iv -ob game.vxt", {{"game.vxt", "a"}},
     "Преобразование Vortex -> Basic ASC\ngame.vxt -> game.asc\nОшибка! game.asc не открывается.\n" + Done(1),
     {}, std::nullopt, 1, "mkdir 'game  .ASC #000.bin'"},
    {"InputLinkedFromOutputName", "-iv -o8 t.vxt", {{"t.vxt", "keep"}},
     "Преобразование Vortex -> Unicode UTF-8\nt.vxt -> t.txt\nОшибка! t.txt не открывается.\n" + Done(1),
     {}, std::nullopt, 1, "ln -s t.vxt t.txt"},
    // t.edp, made by the preparation, is listed with the outputs: it must still hold the input.
    {"HardLinkedOutputName", "-iv -oe t.vxt", {{"t.vxt", "keep"}},
     "Преобразование Vortex -> Edasp\nt.vxt -> t.edp\nОшибка! t.edp не открывается.\n" + Done(1),
     {{"t.edp", "keep"}}, std::nullopt, 1, "ln t.vxt t.edp"},
};

class MachineFaultTest : public testing::TestWithParam<CCliCase> {};
TEST_P(MachineFaultTest, ReportsWritesNothingStrayAndGoesOn) { ExpectCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Machine, MachineFaultTest, testing::ValuesIn(g_FaultCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
