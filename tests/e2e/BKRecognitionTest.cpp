// tests/e2e/BKRecognitionTest.cpp: under -ia a text of a BK editor is read by that editor's
// reader, whatever it is converted to, and --detect names it; PC texts keep their encodings.
#include <gtest/gtest.h>

#include <string>

#include "e2e/CliHarness.h"

using namespace std::string_literals;

namespace {
// Russian prose of a few lines, in Unicode; each test encodes it as its file needs.
const std::u16string g_strProse =
    u"Съешь же этих мягких французских булок, да выпей чаю.\n"
    u"    В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!\n"
    u"Широкая электрификация южных губерний даст мощный толчок\n"
    u"подъёму сельского хозяйства.  Ах, как   много   пробелов.\n";

// The 32 small letters in the order of their KOI-8 bytes C0..DF; capitals are E0..FF.
const char16_t g_szKoi8Order[] = u"юабцдефгхийклмнопярстужвьызшэщчъ";

// Unicode (ASCII and Russian letters; ё as е) in the BK set, which is KOI-8 for letters.
std::string ToBKSet(const std::u16string& str)
{
    std::string out;
    for (char16_t ch : str)
    {
        if (ch == u'ё') ch = u'е';
        if (ch == u'Ё') ch = u'Е';
        if (ch < 0x80)
        {
            out += static_cast<char>(ch);
            continue;
        }
        const bool bCapital = ch >= u'А' && ch <= u'Я';
        const char16_t chSmall = bCapital ? static_cast<char16_t>(ch + 0x20) : ch;
        for (int i = 0; i < 32; ++i)
            if (g_szKoi8Order[i] == chSmall)
                out += static_cast<char>((bCapital ? 0xE0 : 0xC0) + i);
    }
    return out;
}

// Unicode (ASCII, Russian letters, the box pieces ─ │ ┌) in code page 866.
std::string ToCp866(const std::u16string& str)
{
    std::string out;
    for (char16_t ch : str)
    {
        unsigned n = ch;
        if (ch >= u'А' && ch <= u'п') n = 0x80 + (ch - u'А');
        else if (ch >= u'р' && ch <= u'я') n = 0xE0 + (ch - u'р');
        else if (ch == u'ё') n = 0xF1;
        else if (ch == u'─') n = 0xC4;
        else if (ch == u'│') n = 0xB3;
        else if (ch == u'┌') n = 0xDA;
        out += static_cast<char>(n);
    }
    return out;
}

// Unicode (ASCII and Russian letters) in code page 1251.
std::string ToCp1251(const std::u16string& str)
{
    std::string out;
    for (char16_t ch : str)
        out += static_cast<char>(ch == u'ё' ? 0xB8 : ch >= u'А' ? 0xC0 + (ch - u'А') : ch);
    return out;
}

// Unicode in UTF-16LE, without a byte-order mark, lines ending CR LF.
std::string ToUtf16(const std::u16string& str)
{
    std::string out;
    for (char16_t ch : str)
    {
        if (ch == u'\n')
            out += "\r\0"s;
        out += static_cast<char>(ch & 0xFF);
        out += static_cast<char>(ch >> 8);
    }
    return out;
}

std::string Repeat(const std::string& str, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += str;
    return out;
}

// A tape head: load address 0o30000, then the length of what follows.
std::string WithTapeHead(const std::string& str)
{
    const size_t n = str.size();
    return "\x00\x30"s + static_cast<char>(n & 0xFF) + static_cast<char>(n >> 8) + str;
}

// What the tool's own writer makes of the prose: -ik -oLETTER on its BK-set bytes.
std::string WriteBK(const char* szLetter, const std::string& strBKSet)
{
    const CRunResult result = RunSkrib("-q -ik -o"s + szLetter + " t.in", {{"t.in", strBKSet}});
    const auto it = result.files.find(*szLetter == 'v' ? "t.vxt" : "t.edp");
    return it == result.files.end() ? "" : it->second;
}

// A Vortex text as real disks hold it: attribute codes around words (14 .. 10) and 0B padding
// to the end of its 512-byte block.
std::string WithAttributesAndPadding(std::string str)
{
    const size_t nAt = str.find("\xf7"s);   // the first "В"-like letter byte: a capital word
    if (nAt != std::string::npos)
        str.insert(nAt, "\x14");
    str.insert(str.find('\n'), "\x10");
    str.append((512 - str.size() % 512) % 512, '\x0b');
    return str;
}

// An Edasp text as real disks hold it: literal spaces, every line (the last too) ending 00.
std::string EdaspWithZeroLineEnds(const std::u16string& str)
{
    std::string out = ToBKSet(str);
    for (char& c : out)
        if (c == '\n')
            c = '\0';
    return out;
}

struct CBKCase
{
    const char* szName;
    std::string strBytes;
    const char* szLetter;         // the reader -ia must choose: "v" or "e"
};

void PrintTo(const CBKCase& c, std::ostream* os) { *os << c.szName; }

std::vector<CBKCase> BKCases()
{
    const std::string strBK = ToBKSet(g_strProse);
    const std::string strLongBK = Repeat(strBK, 40);
    const std::string strVortex = WriteBK("v", strBK);
    const std::string strLongVortex = WriteBK("v", strLongBK);
    const std::string strEdasp = WriteBK("e", strBK);
    const std::string strLongEdasp = WriteBK("e", strLongBK);
    // Text without a blank to squeeze for 4 KiB and more, then one indented line: an Edasp file
    // whose only run lies past where other text is let go; and short ones with a single run,
    // of one byte (5 blanks) and of two (12 blanks: 07 05).
    const std::string strPlainLine = ToBKSet(u"Съешь же этих мягких французских булок, да выпей чаю.\n");
    const std::string strRunLate = WriteBK("e", Repeat(strPlainLine, 90) + ToBKSet(u"     В чащах юга жил бы цитрус?\n"));
    const std::string strOneRun = WriteBK("e", Repeat(strPlainLine, 3) + ToBKSet(u"     В чащах юга жил бы цитрус?\n"));
    const std::string strOneLongRun = WriteBK("e", Repeat(strPlainLine, 3) + ToBKSet(u"            Да, но фальшивый.\n"));
    return {
        {"VortexShort",             strVortex,                                     "v"},
        {"VortexLong",              strLongVortex,                                 "v"},
        {"VortexTape",              WithTapeHead(strVortex),                       "v"},
        {"VortexLongTape",          WithTapeHead(strLongVortex),                   "v"},
        {"VortexAttributesPadded",  WithAttributesAndPadding(strVortex),           "v"},
        {"VortexAttributesTape",    WithTapeHead(WithAttributesAndPadding(strLongVortex)), "v"},
        {"VortexAttributesLong",    WithAttributesAndPadding(strLongVortex),       "v"},
        {"VortexAttributesShortTape", WithTapeHead(WithAttributesAndPadding(strVortex)), "v"},
        {"VortexHandMade",          "ab\x01" "cd\x02" "ef\x00" "gh\x03" "ij\x01" "kl\n"s,  "v"},
        {"EdaspShort",              strEdasp,                                      "e"},
        {"EdaspLong",               strLongEdasp,                                  "e"},
        {"EdaspTape",               WithTapeHead(strEdasp),                        "e"},
        {"EdaspLongTape",           WithTapeHead(strLongEdasp),                    "e"},
        {"EdaspZeroLineEnds",       EdaspWithZeroLineEnds(g_strProse),             "e"},
        {"EdaspZeroLineEndsLong",   Repeat(EdaspWithZeroLineEnds(g_strProse), 40), "e"},
        {"EdaspZeroLineEndsTape",   WithTapeHead(EdaspWithZeroLineEnds(g_strProse)), "e"},
        {"EdaspZeroLineEndsLongTape", WithTapeHead(Repeat(EdaspWithZeroLineEnds(g_strProse), 40)), "e"},
        {"EdaspOnlyRunPast4K",      strRunLate,                                    "e"},
        {"EdaspOneRun",             strOneRun,                                     "e"},
        {"EdaspOneLongRun",         strOneLongRun,                                 "e"},
        // Plain BK text from tape (an Edasp file without a blank run): the head is passed over.
        {"PlainBKTextTape",         WithTapeHead(strBK),                           "e"},
        {"PlainBKTextLongTape",     WithTapeHead(strLongBK),                       "e"},
    };
}

const char* const g_szOutputs[] = {"u", "8", "w", "o", "k", "r", "e", "v", "b"};

class BKRecognitionTest : public testing::TestWithParam<CBKCase> {};

// For every output mode, -ia writes what the editor's own mode writes, with the detection line
// naming the reader; the output of the editor's own format is left as it is.
TEST_P(BKRecognitionTest, AutoReadsAsTheEditorDoes)
{
    const CBKCase& c = GetParam();
    ASSERT_GT(c.strBytes.size(), 8u) << "the tool's writer made no file";
    const std::string strReader = *c.szLetter == 'v' ? "Vortex" : "Edasp";
    for (const char* szOut : g_szOutputs)
    {
        SCOPED_TRACE(szOut);
        if (*szOut == *c.szLetter)
        {
            const CRunResult left = RunSkrib("-ia -o"s + szOut + " t.bin", {{"t.bin", c.strBytes}});
            EXPECT_EQ(left.nStatus, 0);
            EXPECT_EQ(left.strStderr, "skrib: t.bin: already " + std::string(*c.szLetter == 'v' ? "a " : "an ")
                                          + strReader + " file\n");
            EXPECT_EQ(left.files, (CFileMap{{"t.bin", c.strBytes}}));
            continue;
        }
        const CRunResult automatic = RunSkrib("-ia -o"s + szOut + " t.bin", {{"t.bin", c.strBytes}});
        const CRunResult named = RunSkrib("-i"s + c.szLetter + " -o" + szOut + " t.bin", {{"t.bin", c.strBytes}});
        EXPECT_EQ(automatic.nStatus, 0);
        EXPECT_NE(automatic.strStdout.find("Автоопределение кодировки: KOI8R, преобразование будет из: "
                                           + strReader + "\n"), std::string::npos) << automatic.strStdout;
        EXPECT_EQ(automatic.files, named.files);
        EXPECT_GT(automatic.files.size(), 1u);
    }
    const CRunResult detected = RunSkrib("--detect t.bin", {{"t.bin", c.strBytes}});
    EXPECT_EQ(detected.strStdout, *c.szLetter == 'v' ? "t.bin: BK-VORTEX\n" : "t.bin: BK-EDASP\n");
}

INSTANTIATE_TEST_SUITE_P(Formats, BKRecognitionTest, testing::ValuesIn(BKCases()),
                         [](const auto& info) { return std::string(info.param.szName); });

struct CPCCase
{
    const char* szName;
    std::string strBytes;
    const char* szLetter;         // the mode -ia must read it as
    const char* szDetected;       // what --detect names
};

void PrintTo(const CPCCase& c, std::ostream* os) { *os << c.szName; }

std::vector<CPCCase> PCCases()
{
    std::string strStray = ToCp1251(g_strProse);
    strStray.insert(20, "\x01");
    // Line-feed text with one stray byte before a word where Edasp would have a run: 1251's
    // letters keep it PC text (05, and 07 03 of Edasp's shape), and so does a lone 01 in text of
    // the BK set.
    std::string strStray05 = ToCp1251(g_strProse);
    strStray05.replace(strStray05.find(' '), 1, "\x05");
    std::string strStray0703 = Repeat(ToCp1251(g_strProse), 40);
    strStray0703.replace(strStray0703.find(' ', 5000), 1, "\x07\x03");
    std::string strBKStray01 = Repeat(ToBKSet(g_strProse), 40);
    strBKStray01.replace(strBKStray01.find(' ', 5000), 1, "\x01");
    return {
        {"Cp1251WithOneStray01",   strStray,                        "w", "CP1251"},
        {"Cp1251LongWithOneStray01", Repeat(strStray, 40),          "w", "CP1251"},
        {"Utf16WithoutMark",       ToUtf16(g_strProse),             "u", "UTF-16LE"},
        {"Utf16WithoutMarkLong",   Repeat(ToUtf16(g_strProse), 40), "u", "UTF-16LE"},
        {"Cp866WithPseudographics", ToCp866(u"┌────────┐\n│ " + g_strProse + u"│\n"), "o", "CP866"},
        {"Cp1251LfWithOneStray05", strStray05,                      "w", "CP1251"},
        {"Cp1251LfLongWithOneStray0703", strStray0703,              "w", "CP1251"},
        {"PlainBKTextWithOneStray01", strBKStray01,                 "k", "BK-KOI8"},
        {"PlainBKText",            ToBKSet(g_strProse),             "k", "BK-KOI8"},
        {"PlainBKTextLong",        Repeat(ToBKSet(g_strProse), 40), "k", "BK-KOI8"},
    };
}

class PCTextRecognitionTest : public testing::TestWithParam<CPCCase> {};

// A PC text, and plain BK text, stay with the encoding detector: -ia writes what the encoding's
// own mode writes, and --detect names the encoding.
TEST_P(PCTextRecognitionTest, StaysWithTheEncodingDetector)
{
    const CPCCase& c = GetParam();
    for (const char* szOut : {"8", "e", "v"})
    {
        SCOPED_TRACE(szOut);
        const CRunResult automatic = RunSkrib("-ia -o"s + szOut + " t.txt", {{"t.txt", c.strBytes}});
        const CRunResult named = RunSkrib("-i"s + c.szLetter + " -o" + szOut + " t.txt", {{"t.txt", c.strBytes}});
        EXPECT_EQ(automatic.files, named.files);
        EXPECT_EQ(automatic.strStdout.find("преобразование будет из: Vortex"), std::string::npos);
        EXPECT_EQ(automatic.strStdout.find("преобразование будет из: Edasp"), std::string::npos);
    }
    const CRunResult detected = RunSkrib("--detect t.txt", {{"t.txt", c.strBytes}});
    EXPECT_EQ(detected.strStdout, "t.txt: "s + c.szDetected + "\n");
}

INSTANTIATE_TEST_SUITE_P(Texts, PCTextRecognitionTest, testing::ValuesIn(PCCases()),
                         [](const auto& info) { return std::string(info.param.szName); });

// Standard input is recognised too: its spool is classified, then read by the editor's reader.
TEST(BKRecognition, StandardInputIsRecognised)
{
    const CRunResult automatic = RunSkrib("-v -ia -o8 - < t.vxt > out.txt",
                                          {{"t.vxt", "ab\x01" "cd\x02" "ef\x00" "gh\n"s}});
    const CRunResult named = RunSkrib("-iv -o8 - < t.vxt > out.txt",
                                      {{"t.vxt", "ab\x01" "cd\x02" "ef\x00" "gh\n"s}});
    EXPECT_EQ(automatic.files, named.files);
    EXPECT_NE(automatic.strStderr.find("преобразование будет из: Vortex"), std::string::npos);
}
} // namespace
