// tests/detect/TextOrBinaryTest.cpp: text or binary, by the first bytes of a file.
#include <gtest/gtest.h>

#include <string>

#include "detect/TextOrBinary.h"

using namespace std::string_literals;

namespace {
// A table of byte samples is run through IsTextSample, and its verdict is compared with the one
// stated in the row. The two flags go in with the bytes, because the same bytes can be judged
// differently: four characters padded with NULs to 512 bytes are text as a whole file but binary
// as a sample of a longer one.
struct CSampleCase
{
    const char* szName;
    std::string strBytes;
    bool bWhole;                  // the bytes are the whole file
    bool bBKEditor;               // read as an Edasp or Vortex file
    bool bText;
};

// GoogleTest finds this through the argument's namespace, so a failure prints the case name
// instead of a dump of the struct's bytes.
void PrintTo(const CSampleCase& c, std::ostream* os) { *os << c.szName; }

// Rows with NULs inside need the s suffix or a std::string, as a plain literal would end at the
// first NUL. Some literals are split because \x takes in all hex digits that follow: "\x7fELF"
// would read the E as part of the number.
const CSampleCase g_SampleCases[] =   // {name, bytes, whole, BK editor, text}
{
    {"Empty",                  "",                                   true,  false, true},
    {"PlainText",              "Привет, мир!\r\n\f\x1b[1m",          true,  false, true},
    {"NulInTheMiddle",         "ab\0cd"s,                            true,  false, false},
    {"ElfHeader",              "\x7f" "ELF\x02\x01\x01\0\0\0\0\0"s,  true,  false, false},
    {"MostlyControls",         "\x01\x02\x03\x04x",                  true,  false, false},
    {"PaddedToABlock",         "ab\r\n" + std::string(508, '\0'),    true,  false, true},
    {"PaddedWith0B",           "ab\r\n" + std::string(508, '\x0b'),  true,  false, true},
    {"NulsAtTheEndOfASample",  "ab\r\n" + std::string(508, '\0'),    false, false, false},
    {"Utf16WithMark",          "\xff\xfe" "a\0b\0"s,                 true,  false, true},
    {"Utf16WithoutMark",       "a\0b\0\x3f\x04\x40\x04 \0"s,         true,  false, true},
    {"VortexLineEndsAndRuns",  "one\x01two\0three\x02" "four\0"s,    true,  false, true},
    {"VortexWithoutRunsNamed", "one\0two\0"s,                        true,  true,  true},
    {"ZeroLineEndsAreEdasp",   "one\0two\0three"s,                   true,  false, true},   // Edasp as disks hold it
    {"TwoNulsAreNoVortex",     "one\x01two\0\0three"s,               true,  true,  false},
};

class TextOrBinaryTest : public testing::TestWithParam<CSampleCase> {};
TEST_P(TextOrBinaryTest, Judges)
{
    const CSampleCase& c = GetParam();
    EXPECT_EQ(IsTextSample(reinterpret_cast<const uint8_t*>(c.strBytes.data()), c.strBytes.size(), c.bWhole,
                           c.bBKEditor), c.bText);
}
INSTANTIATE_TEST_SUITE_P(Detect, TextOrBinaryTest, testing::ValuesIn(g_SampleCases),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
