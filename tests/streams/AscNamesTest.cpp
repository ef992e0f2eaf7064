// tests/streams/AscNamesTest.cpp: the names of a BASIC ASC set, made and recognised by one file.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// The index of the run's files finds a set by the bases a path may belong to: those bases are
// exactly the ones IsAscSetFile accepts, for every row above and for bases that hold digits
// and marks of their own.
TEST(AscNames, BasesOfAPathAreTheSetsItBelongsTo)
{
    std::vector<const char*> paths;
    for (const CSetFileCase& c : g_SetFileCases)
        paths.push_back(c.szPath);
    for (const char* szPath : {"A #1 #2.bin", "A #1.bin", "A #.bin", "7.bin", " #7.bin", ".bin", "bin",
                               "A1 #02.bin", "A ##3.bin"})
        paths.push_back(szPath);
    for (const char* szPath : paths)
    {
        const std::vector<CFileName> bases = AscSetBasesOf(szPath);
        for (const CFileName& strBase : bases)
            EXPECT_TRUE(IsAscSetFile(szPath, strBase)) << szPath << " in " << strBase;
        // every prefix of the path that IsAscSetFile takes is among them
        const std::string strPath = szPath;
        for (size_t n = 0; n <= strPath.size(); ++n)
        {
            if (IsAscSetFile(strPath, strPath.substr(0, n)))
            {
                EXPECT_NE(std::find(bases.begin(), bases.end(), strPath.substr(0, n)), bases.end())
                    << szPath << " in " << strPath.substr(0, n);
            }
        }
    }
    EXPECT_EQ(AscSetBasesOf("A #1 #2.bin"), (std::vector<CFileName>{"A #1 #2", "A #1"}));
}

// Every chunk name the writer makes is a file of its set, whatever its number.
TEST(AscNames, EveryChunkNameMadeIsRecognised)
{
    for (const int nChunk : {0, 9, 10, 999, 1000, 123456})
        EXPECT_TRUE(IsAscSetFile(MakeAscChunkName("PROGRA.ASC", nChunk), "PROGRA.ASC")) << nChunk;
    EXPECT_TRUE(IsAscSetFile(MakeAscHeaderName("PROGRA.ASC"), "PROGRA.ASC"));
}
} // namespace
