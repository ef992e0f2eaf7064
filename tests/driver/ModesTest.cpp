// tests/driver/ModesTest.cpp: mode letters, display names and output names.
#include <gtest/gtest.h>

#include "driver/Modes.h"

// One row of the output name table. OutputNameTest copies chOut and szIn into a CConvParams and
// compares the name it makes with szOut; szName becomes the suffix of the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct COutputNameCase { const char* szName; uint16_t chOut; const char* szIn; const char* szOut; };
// The rule behind the rows: what follows the last dot of the last path part gives way to the
// mode's extension, and a name without such a dot gets it appended. It is also appended when the
// name already ends in it, in whatever case: STORY.TXT with 'U' gives STORY.TXT.txt, since a
// replacement would give the input's own name but for its case. In ./dir.v2/readme the dot stands
// before the last slash and does not count.
const COutputNameCase g_OutputNameCases[] =   // {name, output letter, input name, output name}
{
    {"NoDotAppends",                  'U', "readme",              "readme.txt"},
    {"ExtensionReplaced",             'U', "letter.doc",          "letter.txt"},
    {"OnlyLastExtensionReplaced",     'U', "a.b.c",               "a.b.txt"},
    {"SameExtensionAppended",         'U', "story.txt",           "story.txt.txt"},
    {"SameExtensionOtherCase",        'U', "STORY.TXT",           "STORY.TXT.txt"},
    {"TrailingDot",                   'U', "memo.",               "memo.txt"},
    {"DotFileLosesItsName",           'U', ".profile",            ".txt"},
    {"EdaspExtension",                'E', "text.txt",            "text.edp"},
    {"VortexExtension",               'V', "text.edp",            "text.vxt"},
    {"AscExtension",                  'B', "prog.txt",            "prog.asc"},
    {"Utf8ToTxt",                     '8', "text.edp",            "text.txt"},
    {"CodePageToTxt",                 'W', "text.edp",            "text.txt"},
    {"DotInDirectoryIsNotExtension",  'U', "./dir.v2/readme",     "./dir.v2/readme.txt"},
    {"DirectoryStaysInFront",         'E', "src/a.b/notes.txt",   "src/a.b/notes.edp"},
    {"DotFileInDirectory",            'U', "d/.profile",          "d/.txt"},
    {"NonAsciiExtensionReplaced",     'U', "файл.тхт",            "файл.txt"},
    {"SpacesKept",                    'U', "my notes.doc",        "my notes.txt"},
};

// gtest finds this by argument-dependent lookup and shows the input name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const COutputNameCase& c, std::ostream* os) { *os << c.szIn; }

class OutputNameTest : public testing::TestWithParam<COutputNameCase> {};

TEST_P(OutputNameTest, DerivesExpectedName)
{
    // MakeOutputName works from the output letter and the input name, so both are set before the
    // call.
    CConvParams params;
    params.m_chOutMode = GetParam().chOut;
    params.m_strInName = GetParam().szIn;
    params.MakeOutputName();
    EXPECT_EQ(params.m_strOutName, GetParam().szOut);
    // Holds for every row whatever szOut says: a conversion must not be pointed at its own input.
    EXPECT_NE(params.m_strOutName, params.m_strInName);
}

INSTANTIATE_TEST_SUITE_P(Modes, OutputNameTest, testing::ValuesIn(g_OutputNameCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// The classic letters and R, standard KOI8-R, both ways.
TEST(Modes, CheckModesAcceptsOnlyTheListedLetters)
{
    // The two lists differ in one letter: 'A' is only an input, '8' only an output. That leaves 9
    // x 9 = 81 accepted pairs out of 65536.
    const std::string strIn = "ABUWOKEVR", strOut = "8BUWOKEVR";
    // Codes stop at 255 because the search below casts them to char, where 0x141 would look like
    // 'A'.
    for (int in = 0; in < 256; ++in)
        for (int out = 0; out < 256; ++out)
        {
            CConvParams params;
            params.m_chInMode = static_cast<uint16_t>(in);
            params.m_chOutMode = static_cast<uint16_t>(out);
            const bool bListed = in != 0 && out != 0 && strIn.find(static_cast<char>(in)) != std::string::npos
                                 && strOut.find(static_cast<char>(out)) != std::string::npos;
            // An ASSERT ends the test at the first wrong pair instead of printing thousands.
            ASSERT_EQ(CheckModes(params), bListed) << in << " " << out;
        }
}

TEST(Modes, DisplayNames)
{
    // 'K' and 'R' have different texts, and letters are case-sensitive: 'a' is unknown though 'A'
    // is not.
    const std::pair<uint16_t, const char*> names[] = {
        {'A', "Авто"}, {'U', "Unicode UTF-16LE"}, {'8', "Unicode UTF-8"}, {'W', "Windows 1251"},
        {'O', "OEM CP-866"}, {'K', "KOI8R"}, {'E', "Edasp"}, {'V', "Vortex"}, {'B', "Basic ASC"},
        {'R', "KOI8-R"},
        {'X', "Неизвестно"}, {'a', "Неизвестно"}, {0x0416, "Неизвестно"}};
    for (const auto& [ch, szName] : names)
        EXPECT_STREQ(GetModeName(ch), szName) << ch;
}

TEST(Modes, PairsRefusedAfterTheLetterTest)
{
    const std::string strIn = "ABUWOKEVR", strOut = "8BUWOKEVR";
    for (const char in : strIn)
        for (const char out : strOut)
        {
            // Equal letters are tested first, so 'B' to 'B' is pointless. Of the 81 pairs, 8 are
            // pointless, one is impossible and 72 pass; 'K' to 'R' passes as two different modes.
            const EPairCheck nExpected = in == out ? PAIR_POINTLESS
                                         : in == 'B' && out == 'V' ? PAIR_IMPOSSIBLE : PAIR_OK;
            EXPECT_EQ(CheckPair(static_cast<uint16_t>(in), static_cast<uint16_t>(out)), nExpected)
                << in << " " << out;
        }
}

// A row is all a mode needs: an input row makes its reader, an output row its writer and
// converter, and either names its display text and extension.
TEST(Modes, EveryRowIsComplete)
{
    // The union of the input and output letters, so one-way modes are looked up too.
    for (const char ch : std::string("AUWOKEVB8R"))
    {
        const CMode* pMode = FindMode(static_cast<uint16_t>(ch));
        // Must be an ASSERT, as the lines below dereference the row.
        ASSERT_NE(pMode, nullptr) << ch;
        EXPECT_NE(pMode->m_szName, nullptr) << ch;
        EXPECT_EQ(pMode->m_szExtension[0], '.') << ch;
        // Both or neither: a writer without its converter, or the reverse, would make half an
        // output mode.
        EXPECT_EQ(pMode->m_fnMakeWriter != nullptr, pMode->m_fnConvert != nullptr) << ch;
        if (pMode->m_fnMakeReader)
        {
            // The test creates no file called "in", so a reader must be made even when its file is
            // missing.
            EXPECT_NE(pMode->m_fnMakeReader("in"), nullptr) << ch;
        }
        if (pMode->m_fnMakeWriter)
        {
            EXPECT_NE(pMode->m_fnMakeWriter("out"), nullptr) << ch;
        }
    }
    EXPECT_EQ(FindMode('X'), nullptr);
}
