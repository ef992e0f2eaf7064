// tests/streams/AscNamesTest.cpp: the names of a BASIC ASC set, made and recognised by one file.
#include <gtest/gtest.h>

#include "streams/AscNames.h"

namespace {
struct CSetFileCase
{
    const char* szPath;
    bool bInSet;                  // a file of the set "d/PROGRA.ASC"
};
const CSetFileCase g_SetFileCases[] =
{
    {"d/PROGRA.ASC.bin", true},        {"d/PROGRA.ASC #000.bin", true},
    {"d/PROGRA.ASC #1000.bin", true},  {"d/PROGRA.ASC #7.bin", true},
    {"d/PROGRA.ASC #.bin", false},     {"d/PROGRA.ASC #0a0.bin", false},
    {"d/PROGRA.ASC#000.bin", false},   {"d/PROGRA.ASC #000.bin2", false},
    {"d/PROGRA.ASC", false},           {"e/PROGRA.ASC.bin", false},
    {"d/PROGRA.ASC.bin.bin", false},   {"d/PROGRA.ASC #000.BIN", false},
};

TEST(AscNames, SetFilesAreTheHeaderAndNumberedChunks)
{
    for (const CSetFileCase& c : g_SetFileCases)
        EXPECT_EQ(IsAscSetFile(c.szPath, "d/PROGRA.ASC"), c.bInSet) << c.szPath;
}

// Every chunk name the writer makes is a file of its set, whatever its number.
TEST(AscNames, EveryChunkNameMadeIsRecognised)
{
    for (const int nChunk : {0, 9, 10, 999, 1000, 123456})
        EXPECT_TRUE(IsAscSetFile(MakeAscChunkName("PROGRA.ASC", nChunk), "PROGRA.ASC")) << nChunk;
    EXPECT_TRUE(IsAscSetFile(MakeAscHeaderName("PROGRA.ASC"), "PROGRA.ASC"));
}
} // namespace
