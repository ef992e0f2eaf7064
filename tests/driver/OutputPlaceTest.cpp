// tests/driver/OutputPlaceTest.cpp: where an output goes under -d DIR.
#include <gtest/gtest.h>

#include "driver/OutputPlace.h"

namespace {
// Feeds a table of path strings to PlaceOutputUnder and compares each result with the path written
// in the same row. The input name, output name and directory go in as they stand; the row's name
// only labels the test.
struct CPlaceCase
{
    const char* szName;
    const char* szInput;
    const char* szOutName;
    const char* szDir;
    const char* szWant;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CPlaceCase.
void PrintTo(const CPlaceCase& c, std::ostream* os) { *os << c.szName; }

const CPlaceCase g_PlaceCases[] =   // {name, input, output name, dir, output path}
{
    {"BareName",            "a.edp",             "a.txt",             "out",  "out/a.txt"},
    {"RelativeFoldersKept", "src/doc/a.edp",     "src/doc/a.txt",     "out",  "out/src/doc/a.txt"},
    {"DotStepsDropped",     "./src/./a.edp",     "./src/./a.txt",     "out/", "out/src/a.txt"},
    {"AbsoluteKeepsLast",   "/tmp/x/a.edp",      "/tmp/x/a.txt",      "out",  "out/a.txt"},
    {"DotDotKeepsLast",     "src/../../a.edp",   "src/../../a.txt",   "out",  "out/a.txt"},
    {"KeepNameIsTheInput",  "src/a.edp",         "src/a.edp",         "o/p",  "o/p/src/a.edp"},
    {"AbsoluteDir",         "src/a.edp",         "src/a.txt",         "/o",   "/o/src/a.txt"},
};

class OutputPlaceTest : public testing::TestWithParam<CPlaceCase> {};
TEST_P(OutputPlaceTest, PlacesUnderTheDir)
{
    const CPlaceCase& c = GetParam();
    EXPECT_EQ(PlaceOutputUnder(c.szInput, c.szOutName, c.szDir), c.szWant);
}
// The row's name ends the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Driver, OutputPlaceTest, testing::ValuesIn(g_PlaceCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
