// tests/detect/DetectTest.cpp: the encoding detector: byte-order marks, the Unicode thresholds,
// the UTF-8 validity rule, the letter-pair scores and where the scan stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "charset/BKCharset.h"
#include "detect/Detect.h"
#include "simd/Kernels.h"
#include "streams/WinFile.h"
#include "support/IconvText.h"
#include "support/Random.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
// ---- Fixtures built from the letter-pair table ----------------------------------------------

using CPairTest = std::function<bool(int nFirst, int nSecond)>;

bool Admits(int a, int b) { return AdmitsBigram(a, b); }
bool AdmitsKOI8(int a, int b) { return Admits(g_KOI8LetterIndex[a], g_KOI8LetterIndex[b]); }

// Appends up to n letter-index pairs that fit and that are not taken yet.
void PickPairs(std::vector<std::pair<int, int>>& pairs, const CPairTest& fits, int n)
{
    for (int a = 0; a < 32 && n > 0; ++a)
        for (int b = 0; b < 32 && n > 0; ++b)
        {
            bool bTaken = false;
            for (const auto& p : pairs)
                bTaken = bTaken || (p.first == a && p.second == b);
            if (!bTaken && fits(a, b))
            {
                pairs.emplace_back(a, b);
                --n;
            }
        }
    EXPECT_EQ(n, 0) << "not enough pairs of that kind";
}

// Two-letter words, each followed by chSeparator (which is no letter): one distinct pair each.
// nBase is the byte of letter index 0 (0x80: 866 capitals, 0xC0: the 1251 capitals, which are
// the KOI8R small letters, both at byte & 31).
std::string Words(const std::vector<std::pair<int, int>>& pairs, int nBase, char chSeparator = ' ')
{
    std::string str;
    for (const auto& p : pairs)
    {
        str.push_back(static_cast<char>(nBase + p.first));
        str.push_back(static_cast<char>(nBase + p.second));
        str.push_back(chSeparator);
    }
    return str;
}

// nGood pairs that the table admits and nBad that it rejects, as 866 capitals.
std::string Words866(int nGood, int nBad)
{
    std::vector<std::pair<int, int>> pairs;
    PickPairs(pairs, Admits, nGood);
    PickPairs(pairs, [](int a, int b) { return !Admits(a, b); }, nBad);
    return Words(pairs, 0x80);
}

// Pairs of bytes C0..DF: nBoth admitted in both readings, n1251 rejected only when read as
// 1251, nKOI8 rejected only when read as KOI8R.
std::string WordsUpper(int nBoth, int n1251, int nKOI8)
{
    std::vector<std::pair<int, int>> pairs;
    PickPairs(pairs, [](int a, int b) { return Admits(a, b) && AdmitsKOI8(a, b); }, nBoth);
    PickPairs(pairs, [](int a, int b) { return !Admits(a, b) && AdmitsKOI8(a, b); }, n1251);
    PickPairs(pairs, [](int a, int b) { return Admits(a, b) && !AdmitsKOI8(a, b); }, nKOI8);
    return Words(pairs, 0xC0);
}

std::string Repeat(const std::string& str, int n)
{
    std::string strOut;
    for (int i = 0; i < n; ++i)
        strOut += str;
    return strOut;
}

// Cyrillic letters and spaces as UTF-16LE without a mark: а is 30 04.
std::string Utf16Letters(int nLetters, int nSpaces)
{
    return Repeat("\x30\x04"s, nLetters) + Repeat(" \0"s, nSpaces);
}

// Small Cyrillic letters (а D0 B0 and р D1 80 by turns) and spaces as UTF-8.
std::string Utf8Letters(int nLetters, int nSpaces)
{
    std::string str;
    for (int i = 0; i < nLetters; ++i)
        str += i % 2 ? "\xD1\x80" : "\xD0\xB0";
    return str + std::string(static_cast<size_t>(nSpaces), ' ');
}

// The detector is fed the bytes from memory; DetectFileTest below checks that a file gives the
// same verdict and count through CWinFile::DetectEncoding.
class DetectTest : public testing::Test
{
protected:
    int Detect(const std::string& strBytes)
    {
        return DetectEncodingOfBytes(reinterpret_cast<const uint8_t*>(strBytes.data()), strBytes.size(),
                                     &m_nByteCount);
    }
    uint64_t m_nByteCount = 0;
};

// ---- AdmitsBigram and the tables -----------------------------------------------------------

enum { A = 0, E = 5, HARD = 26, YERY = 27, SOFT = 28, YU = 30, YA = 31 };

TEST(Bigram, RowAlphaRejectsOnlyHardYeryAndSoftSign)
{
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ(AdmitsBigram(A, c), !(c == HARD || c == YERY || c == SOFT)) << c;
}

TEST(Bigram, RowHardSignAdmitsOnlyYeYuYa)
{
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ(AdmitsBigram(HARD, c), c == E || c == YU || c == YA) << c;
}

TEST(Bigram, TableAdmits709Pairs)
{
    int nAdmitted = 0;
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            nAdmitted += Admits(a, b);
    EXPECT_EQ(nAdmitted, 709);
}

// Every pair of adjacent letters in ordinary Russian prose is admitted.
TEST(Bigram, RussianProseHasNoRejectedPair)
{
    const std::u16string strText =
        u"широкая электрификация южных губерний даст мощный толчок подъему сельского хозяйства "
        u"в чащах юга жил бы цитрус да но фальшивый экземпляр съешь же еще этих мягких "
        u"французских булок да выпей чаю";
    for (size_t i = 0; i + 1 < strText.size(); ++i)
    {
        const char16_t a = strText[i], b = strText[i + 1];
        if (a >= u'а' && a <= u'я' && b >= u'а' && b <= u'я')
        {
            EXPECT_TRUE(Admits(a - u'а', b - u'а')) << i;
        }
    }
}

// The KOI8R letter order agrees with the BK character set.
TEST(Bigram, KOI8LetterIndexMatchesTheBKSet)
{
    for (int p = 0; p < 32; ++p)
    {
        EXPECT_EQ(BKToUnicode(static_cast<uint8_t>(0xC0 + p)) - 0x0430, g_KOI8LetterIndex[p]) << p;
        EXPECT_EQ(BKToUnicode(static_cast<uint8_t>(0xE0 + p)) - 0x0410, g_KOI8LetterIndex[p]) << p;
    }
}

// ---- DetectEncoding: a table of files and verdicts ----------------------------------------

struct CDetectCase { const char* szName; std::function<std::string()> makeBytes; int nExpected; };
class DetectCaseTest : public DetectTest, public testing::WithParamInterface<CDetectCase> {};

std::function<std::string()> Bytes(const std::string& str) { return [str] { return str; }; }

const CDetectCase g_DetectCases[] =   // {name, file bytes, verdict}
{
    // Marks.
    {"EmptyIs866",                  Bytes(""),                         ENC_OEM866},
    {"AsciiIs866",                  Bytes("Hello, world!\r\n"),        ENC_OEM866},
    {"Utf16MarkAlone",              Bytes("\xFF\xFE"),                 ENC_UTF16LE},
    {"Utf16MarkBeforeAnything",     Bytes("\xFF\xFE\xC0\xC1\xC2"),     ENC_UTF16LE},
    {"FFAloneIs866",                Bytes("\xFF"),                     ENC_OEM866},
    {"FFNotFEGoesToStatistics",     Bytes("\xFF" "A"),                 ENC_OEM866},
    {"Utf8Mark",                    Bytes("\xEF\xBB\xBF"),             ENC_UTF8},
    {"Utf8MarkBeforeKoi8Text",      Bytes("\xEF\xBB\xBF\xF0\xD2\xC9"), ENC_UTF8},
    {"HalfUtf8MarkIs866",           Bytes("\xEF\xBB"),                 ENC_OEM866},
    {"Utf8MarkWithWrongThirdByte",  Bytes("\xEF\xBB" "A"),             ENC_OEM866},
    // UTF-16LE without a mark: letters at least 66.6% of the characters, or nearly all the high
    // bytes (odd offsets) 00 or 04, as in text with Latin words, digits and spaces.
    {"Utf16Letters666Spaces334",    [] { return Utf16Letters(666, 334); }, ENC_UTF16LE},
    {"Utf16Letters665Spaces335",    [] { return Utf16Letters(665, 335); }, ENC_UTF16LE},
    // Issue: mostly Latin UTF-16LE without a mark was read as code page 866.
    {"Utf16MostlyLatin",            [] { return Repeat("T\0h\0e\0 \0" "1\0" "9\0" "9\0" "5\0 \0"s, 40) + Utf16Letters(3, 0); },
                                    ENC_UTF16LE},
    {"Utf16NineTenthsOfHighBytes",  [] { return Repeat("a\0b\0c\0d\0e\0f\0g\0h\0i\0" "jk"s, 10); }, ENC_UTF16LE},
    {"Utf16UnderNineTenths",        [] { return Repeat("a\0b\0c\0d\0e\0f\0g\0h\0" "ijkl"s, 10); }, ENC_OEM866},
    {"Text1251WithANulHereAndThere", [] { return Repeat("\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0!\0"s, 20); }, ENC_WIN1251},
    {"TwoBytesWithNulAtOddOffset",  Bytes("A\0"s),                    ENC_UTF16LE},
    // Issue: a short text padded with NULs to its disk block was named UTF-16LE. The NULs at
    // the end, from the first unit of them, take no part; nor does UTF-16LE have mostly 00 at
    // even offsets; a last unit U+0000 is text like any other.
    {"NulPaddedShortTextIsNotUtf16", [] { return "LINK PR,PR1,PR2,WIN\r\nSBT PR\r\n"s + std::string(471, '\0'); },
                                    ENC_OEM866},
    {"NulPaddedUtf16StaysUtf16",    [] { return Repeat("T\0e\0x\0t\0 \0"s, 10) + std::string(412, '\0'); },
                                    ENC_UTF16LE},
    {"Utf16EndingInU0000",          Bytes("T\0e\0x\0t\0\0\0"s),          ENC_UTF16LE},
    {"Utf16EvenBytesMostlyZero",    [] { return Repeat("\0\0"s, 10) + "A\0"s; }, ENC_OEM866},
    {"Utf16EvenBytesHalfZero",      [] { return Repeat("\0\0A\0"s, 10); }, ENC_OEM866},
    {"Utf16EvenBytesUnderHalfZero", [] { return Repeat("\0\0A\0"s, 10) + "B\0"s; }, ENC_UTF16LE},
    {"OneByteNeverByTheHighBytes",  Bytes("A"),                        ENC_OEM866},
    {"Utf16LetterThenOddByte",      Bytes("\x30\x04\x31"),             ENC_UTF16LE},
    {"LoneByte4IsUtf16",            Bytes("\x04"),                     ENC_UTF16LE},
    // UTF-8 without a mark: the letter test, or valid multi-byte UTF-8.
    {"Utf8Letters100Spaces100",     [] { return Utf8Letters(100, 100); }, ENC_UTF8},
    {"Utf8Letters99Spaces100",      [] { return Utf8Letters(99, 100); },  ENC_UTF8},
    {"Utf8OneLetterInMuchAscii",    [] { return std::string(5000, 'x') + "\xD0\xB0"; }, ENC_UTF8},
    {"Utf8CapitalsFailLetterTestButAreValid",
                                    [] { return Repeat("\xD0\x90\xD0\x91 ", 50); }, ENC_UTF8},
    {"Utf8OtherScriptIsValid",      Bytes("caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87"), ENC_UTF8},
    {"Utf8CutOffAtTheEnd",          Bytes("ab \xD0\xB0\xD0"),          ENC_UTF8},
    {"Utf8OnlyACutOffLead",         Bytes("ab \xD0"),                  ENC_OEM866},
    // Ill-formed sequences spoil it where the well-formed ones are few: fewer than 8, or fewer
    // than 4 for each ill-formed one.
    {"Utf8StrayContinuationSpoilsIt",
                                    [] { return Utf8Letters(7, 100) + "\x80"; }, ENC_OEM866},
    {"Utf8OverlongSpoilsIt",        [] { return Utf8Letters(7, 100) + "\xC0\xAF"; }, ENC_OEM866},
    {"Utf8SurrogateSpoilsIt",       [] { return Utf8Letters(7, 100) + "\xED\xB0\x80"; }, ENC_OEM866},
    {"Utf8BeyondU10FFFFSpoilsIt",   [] { return Utf8Letters(7, 100) + "\xF4\x90\x80\x80"; }, ENC_OEM866},
    {"Utf8LeadWithoutContinuation", [] { return Utf8Letters(7, 100) + "\xE2 "; }, ENC_OEM866},
    // Issue: UTF-8 with one bad byte was read as code page 866. Many well-formed sequences and
    // few ill-formed ones are UTF-8 (the bad bytes are read as U+FFFD).
    {"Utf8OneBadAmong8",            [] { return Utf8Letters(8, 100) + "\x80"; }, ENC_UTF8},
    {"Utf8ThreeBadAmong11",         [] { return Utf8Letters(11, 100) + "\x80 \x80 \x80"; }, ENC_OEM866},
    {"Utf8ThreeBadAmong12",         [] { return Utf8Letters(12, 100) + "\x80 \x80 \x80"; }, ENC_UTF8},
    {"Utf8BeyondU10FFFFAmong16",    [] { return Utf8Letters(16, 100) + "\xF4\x90\x80\x80"; }, ENC_UTF8},   // 4 bad
    {"Utf8LeadWithoutContinuationAmong99",
                                    [] { return Utf8Letters(99, 100) + "\xE2 "; }, ENC_UTF8},
    {"Utf8OneBadByteInASentence",   [] { return std::string("Привет! Здесь один битый байт: \xff. Дальше текст идёт как обычно.\r\n"); },
                                    ENC_UTF8},
    {"Utf8OneBadByteCutInACharacter", [] { return Utf8Letters(40, 10) + "\xff" + Utf8Letters(10, 0) + "\xD1"; },
                                    ENC_UTF8},
    {"Utf8SevenWellFormedOneCutOff", [] { return Utf8Letters(7, 0) + "\xD1"; }, ENC_UTF8},   // valid: no bad byte
    {"Cp1251WithOneWellFormedPair", [] { return IconvFromUtf8("ПОДЪЁМ: учет всех счетов ведет бухгалтер.\r\n", "CP1251"); },
                                    ENC_WIN1251},
    // Code pages: Да in KOI8R is a pair both upper readings admit; CP1251 wins the tie.
    {"DaInKoi8IsATieFor1251",       Bytes("\xE4\xC1\n"),               ENC_WIN1251},
    {"TieOf866And1251Goes866",      [] { return Words866(1, 0) + WordsUpper(0, 0, 1); }, ENC_OEM866},
    {"Koi8WinsWhen1251Rejects",     [] { return WordsUpper(0, 1, 0); }, ENC_BK_SET},
    // Rejected pairs count only above a 32nd of the distinct pairs.
    {"Pairs31Bad0",                 [] { return Words866(31, 0); },   ENC_OEM866},
    {"Pairs31Bad1",                 [] { return Words866(30, 1); },   ENC_WIN1251},
    {"Pairs32Bad1",                 [] { return Words866(31, 1); },   ENC_OEM866},
    {"Pairs32Bad2",                 [] { return Words866(30, 2); },   ENC_WIN1251},
    {"Pairs63Bad1",                 [] { return Words866(62, 1); },   ENC_OEM866},
    {"Pairs63Bad2",                 [] { return Words866(61, 2); },   ENC_WIN1251},
    {"Pairs64Bad2",                 [] { return Words866(62, 2); },   ENC_OEM866},
    {"Pairs64Bad3",                 [] { return Words866(61, 3); },   ENC_WIN1251},
    {"Pairs255Bad7",                [] { return Words866(248, 7); },  ENC_OEM866},
    {"Pairs255Bad8",                [] { return Words866(247, 8); },  ENC_WIN1251},
    {"UpperPairs31Koi8Bad0",        [] { return WordsUpper(0, 31, 0); }, ENC_BK_SET},
    {"UpperPairs31Koi8Bad1",        [] { return WordsUpper(0, 30, 1); }, ENC_OEM866},
    {"UpperPairs32Koi8Bad1",        [] { return WordsUpper(0, 31, 1); }, ENC_BK_SET},
    {"UpperPairs32Bad1251Is2",      [] { return WordsUpper(30, 2, 0); }, ENC_BK_SET},
    {"UpperPairs32Bad1251Is1",      [] { return WordsUpper(31, 1, 0); }, ENC_WIN1251},
    // The scan stops at 255 distinct pairs: rejected pairs after them are never seen.
    {"StopAt255HidesLaterBadPairs", [] { return Words866(255, 50); }, ENC_OEM866},
    {"NoStopBelow255",              [] { return Words866(200, 50); }, ENC_WIN1251},
    {"StopAt255UpperHidesLaterBadPairs", [] { return WordsUpper(255, 40, 0); }, ENC_WIN1251},
    {"UpperNoStopBelow255",         [] { return WordsUpper(200, 40, 0); }, ENC_BK_SET},
    // Issue: a KOI8-R text from a PC was taken for the BK set and lost its ё and Ё. A3 or B3
    // between two letters is the standard KOI8-R; alone after a blank it stays the BK set.
    {"Koi8rYoBetweenLetters",       [] { return IconvFromUtf8("Учёт всех её счетов ведёт бухгалтер.\r\n", "KOI8-R"); },
                                    ENC_KOI8_R},
    {"Koi8rCapitalYoBetweenLetters", [] { return IconvFromUtf8("ПОДСЧЁТ И УЧЁТ.\r\n", "KOI8-R"); }, ENC_KOI8_R},
    {"LoneA3AfterBlankStaysBKSet",  [] { return IconvFromUtf8("Учет всех счетов ведет бухгалтер.", "KOI8-R") + " \xa3\r\n"; },
                                    ENC_BK_SET},
    // Issue: ё and Ё at a word's edge: a letter on one side, and on the other a blank, a sign,
    // a line end or the start or end of the text.
    {"Koi8rYoAtWordEdges",          [] { return IconvFromUtf8("Ещё раз спасибо за всё. Ёлку купим завтра.\r\n", "KOI8-R"); },
                                    ENC_KOI8_R},
    {"Koi8rYoAtWordEnd",            [] { return IconvFromUtf8("Спасибо за всё, до завтра.\r\n", "KOI8-R"); }, ENC_KOI8_R},
    {"Koi8rCapitalYoAtWordStart",   [] { return IconvFromUtf8("Купили ЁЛОЧКА и поставили в зале.\r\n", "KOI8-R"); },
                                    ENC_KOI8_R},
    {"Koi8rYoBeforeLineEnd",        [] { return IconvFromUtf8("Спасибо за всё\nдо завтра", "KOI8-R"); }, ENC_KOI8_R},
    {"Koi8rYoAtTheStart",           [] { return IconvFromUtf8("Ёлку купим завтра утром на рынке.", "KOI8-R"); }, ENC_KOI8_R},
    {"Koi8rYoAtTheEnd",             [] { return IconvFromUtf8("Спасибо вам за всё", "KOI8-R"); }, ENC_KOI8_R},
    // Near misses: a box piece A3 beside a letter right after a Vortex blank run byte, or
    // before a control byte; A3 with no letter on either side.
    {"A3AfterRunByteStaysBKSet",    [] { return IconvFromUtf8("Учет всех счетов ведет бухгалтер.", "KOI8-R") + "\x03\xa3\xc1\xc2\r\n"; },
                                    ENC_BK_SET},
    {"A3BeforeTabStaysBKSet",       [] { return IconvFromUtf8("Учет всех счетов ведет бухгалтер", "KOI8-R") + "\xa3\t1\r\n"; },
                                    ENC_BK_SET},
    {"A3BetweenBlanksStaysBKSet",   [] { return IconvFromUtf8("Учет всех счетов ведет бухгалтер.", "KOI8-R") + " \xa3 \xb3\r\n"; },
                                    ENC_BK_SET},
    {"A3BetweenLettersOf1251StaysIt", [] { return IconvFromUtf8("Учет всех счетов ведет бухгалтер.", "CP1251") + "\xe0\xa3\xe0"; },
                                    ENC_WIN1251},
};

TEST_P(DetectCaseTest, NamesExpectedEncoding)
{
    EXPECT_EQ(Detect(GetParam().makeBytes()), GetParam().nExpected);
}
INSTANTIATE_TEST_SUITE_P(Detect, DetectCaseTest, testing::ValuesIn(g_DetectCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// ---- Where the scan stops -----------------------------------------------------------------

// 04, then 255 words of two small 866 letters each followed by 04. The 255th pair is complete
// at byte 765; byte 766 is read, counted and not examined, and nothing after it is read. Had the
// last byte been examined (256 bytes 4) or left uncounted (765 bytes), the 04 bytes would reach
// a third of the bytes and the verdict would be UTF-16LE.
TEST_F(DetectTest, StopCountsTheUnexaminedLastByte)
{
    std::vector<std::pair<int, int>> pairs;
    PickPairs(pairs, Admits, 255);
    std::string strBytes = "\x04";
    for (const auto& p : pairs)   // а..п A0..AF, р..я E0..EF
    {
        strBytes.push_back(static_cast<char>(p.first < 16 ? 0xA0 + p.first : 0xD0 + p.first));
        strBytes.push_back(static_cast<char>(p.second < 16 ? 0xA0 + p.second : 0xD0 + p.second));
        strBytes.push_back('\x04');
    }
    strBytes += std::string(1000, 'x');
    EXPECT_EQ(Detect(strBytes), ENC_OEM866);
    EXPECT_EQ(m_nByteCount, 766u);
}

// Prose long enough for the letter-pair scan to stop (255 distinct pairs) well before its one
// ё: the rest of the file is read for ё and Ё alone. Found in real texts, where the first ё
// stood a few kilobytes in.
TEST_F(DetectTest, YoPastWhereThePairScanStopsIsKoi8r)
{
    const std::string strProse = IconvFromUtf8(
        "Широкая электрификация южных губерний даст мощный толчок подъему сельского хозяйства. "
        "В чащах юга жил бы цитрус, да, но фальшивый экземпляр. Программа читает текстовые файлы "
        "и преобразует их из одной кодировки в другую, сохраняя все символы. Съешь же еще этих "
        "мягких французских булок, да выпей чаю. Любая работа требует внимания и терпения, "
        "особенно когда речь идет о старых дисках и магнитных лентах. Государственный архив "
        "хранит документы прошлого века, письма, дневники, фотографии и карты. Объявление "
        "гласит: вход бесплатный, экскурсия начинается в девять часов утра у главного подъезда. "
        "Профессор физики объяснил студентам закон всемирного тяготения и показал опыт с "
        "маятником. Щука плывет в глубокой реке, цапля стоит на берегу, а кузнечик прыгает в "
        "траве. Вьюга завывала всю ночь, и утром двор замело сугробами выше окон; дворник "
        "взялся за лопату.\r\n", "KOI8-R");
    const std::string strText = strProse + strProse;
    EXPECT_EQ(Detect(strText), ENC_BK_SET);
    EXPECT_LT(m_nByteCount, strText.size());              // the pairs stopped the statistics
    EXPECT_EQ(Detect(strText + IconvFromUtf8("Учёт.\r\n", "KOI8-R")), ENC_KOI8_R);
    EXPECT_EQ(Detect(strText + IconvFromUtf8("Её.\r\n", "KOI8-R")), ENC_KOI8_R);   // at a word's end
    EXPECT_EQ(Detect(strText + " \xa3 \r\n"), ENC_BK_SET);                        // no letter beside it
    EXPECT_EQ(Detect(strText + IconvFromUtf8("Всё", "KOI8-R")), ENC_KOI8_R);        // the end of the text
}

TEST_F(DetectTest, WithoutEnoughPairsTheWholeFileIsRead)
{
    EXPECT_EQ(Detect(std::string(300000, 'a')), ENC_OEM866);
    EXPECT_EQ(m_nByteCount, 300000u);
}

TEST_F(DetectTest, MarkIsNotCountedAsAnalysedBytes)
{
    EXPECT_EQ(Detect("\xFF\xFE" "abc"), ENC_UTF16LE);
    EXPECT_EQ(m_nByteCount, 0u);
    EXPECT_EQ(Detect("abc"), ENC_OEM866);
    EXPECT_EQ(m_nByteCount, 3u);   // the three bytes of the mark test are analysed too
}

// ---- The same through a file ----------------------------------------------------------------

class DetectFileTest : public testing::Test
{
protected:
    int DetectFile(const std::string& strBytes)
    {
        WriteFileBytes(m_Dir / "in", strBytes);
        CWinFile file(m_Dir / "in", ENC_AUTO);
        const int nResult = file.DetectEncoding();
        m_nByteCount = file.GetByteCount();
        return nResult;
    }
    CTempDir m_Dir;
    uint64_t m_nByteCount = 0;
};

TEST_F(DetectFileTest, UnopenableFileIsAuto)
{
    CWinFile file(m_Dir / "missing", ENC_AUTO);
    EXPECT_EQ(file.DetectEncoding(), ENC_AUTO);
}

// Every verdict of the table and every count, through a file as through memory.
TEST_F(DetectFileTest, FileGivesTheVerdictAndCountOfItsBytes)
{
    for (const CDetectCase& c : g_DetectCases)
    {
        const std::string strBytes = c.makeBytes();
        uint64_t nCount = 0;
        EXPECT_EQ(DetectFile(strBytes), c.nExpected) << c.szName;
        DetectEncodingOfBytes(reinterpret_cast<const uint8_t*>(strBytes.data()), strBytes.size(), &nCount);
        EXPECT_EQ(m_nByteCount, nCount) << c.szName;
    }
}

TEST_F(DetectFileTest, MarkIsNotCountedAsAnalysedBytes)
{
    EXPECT_EQ(DetectFile("\xFF\xFE" "abc"), ENC_UTF16LE);
    EXPECT_EQ(m_nByteCount, 0u);
    EXPECT_EQ(DetectFile("abc"), ENC_OEM866);
    EXPECT_EQ(m_nByteCount, 3u);
}

TEST(DetectMark, OnlyTheBytesGivenTakePart)
{
    const uint8_t aBytes[] = {0xEF, 0xBB, 0xBF};
    EXPECT_EQ(DetectByteOrderMark(aBytes, 3), ENC_UTF8);
    EXPECT_EQ(DetectByteOrderMark(aBytes, 2), ENC_AUTO);
    const uint8_t aUtf16[] = {0xFF, 0xFE};
    EXPECT_EQ(DetectByteOrderMark(aUtf16, 2), ENC_UTF16LE);
    EXPECT_EQ(DetectByteOrderMark(aUtf16, 1), ENC_AUTO);
    EXPECT_EQ(DetectByteOrderMark(aUtf16, 0), ENC_AUTO);
}

// ---- Real sentences, made with iconv from UTF-8 ---------------------------------------------

const char* const g_Sentences[] =
{
    "Широкая электрификация южных губерний даст мощный толчок подъему сельского хозяйства.\r\n",
    "В чащах юга жил бы цитрус? Да, но фальшивый экземпляр!\r\n",
    "Программа читает текстовые файлы и преобразует их из одной кодировки в другую, "
    "сохраняя все символы.\r\n",
    "Съешь же еще этих мягких французских булок, да выпей чаю.\r\n",
};

struct CSentenceCase { const char* szName; const char* szIconv; int nExpected; };
class SentenceTest : public DetectTest, public testing::WithParamInterface<CSentenceCase> {};

const CSentenceCase g_SentenceCases[] =   // {name, iconv target, verdict}
{
    {"Cp1251",  "CP1251",   ENC_WIN1251},
    {"Cp866",   "IBM866",   ENC_OEM866},
    {"Koi8",    "KOI8-R",   ENC_BK_SET},   // the BK set holds the same bytes for these letters
    {"Utf8",    "UTF-8",    ENC_UTF8},
    {"Utf16",   "UTF-16LE", ENC_UTF16LE},
};

TEST_P(SentenceTest, EachSentenceIsRecognised)
{
    for (const char* szSentence : g_Sentences)
        EXPECT_EQ(Detect(IconvFromUtf8(szSentence, GetParam().szIconv)), GetParam().nExpected)
            << szSentence;
}

// The same sentence in UTF-8 and in capitals, which the letter test alone would miss.
TEST_F(SentenceTest, CapitalsInUtf8AreRecognised)
{
    EXPECT_EQ(Detect("ПРОГРАММА ЧИТАЕТ ТЕКСТОВЫЕ ФАЙЛЫ."), ENC_UTF8);
}
INSTANTIATE_TEST_SUITE_P(Sentences, SentenceTest, testing::ValuesIn(g_SentenceCases),
                         [](const auto& info) { return std::string(info.param.szName); });

} // namespace

// The detector fed a block at a time (its fast paths for ASCII and two-byte UTF-8) gives the
// verdict and the count of the same detector fed byte by byte, on every prefix of texts mixing
// what the fast paths take and what they leave to Feed.
TEST(DetectBlock, BlockFeedIsByteFeed)
{
    static const char* const s_Pieces[] = {
        "ab ", "\xd0\xb0\xd0\xb1", "\xd1\x80", "\xd0\xa3\xd0", "\xc5\xa3\xd4", "\x00", "\x04",
        "\xe2\x80\x94", "\xc2\xa0", "\xd0", "\x80", "\xf0\x9f\x98\x80", "\xa3", "\xc0\xc1", "\x30\x04",
        "\xd5\xde\xc5\xd4 ", "\xd3\xcb\xc1\xda\xcb\xc1 ", "\xd0\xa3\xd0\xb5", "\xc7\xcf\xd2\xcf\xc4 ",
        "\xd0\xb3 ", "\xd0\xa3\t", "\x03\xa3\xc1", " \xb3", "\n", "\xa3"};
    CRandom random(7);
    for (int nText = 0; nText < 2000; ++nText)
    {
        std::string str;
        while (str.size() < 120)
        {
            const char* szPiece = s_Pieces[random.Next(sizeof(s_Pieces) / sizeof(s_Pieces[0]))];
            str.append(szPiece, szPiece[0] == 0 ? 1 : std::strlen(szPiece));
        }
        for (size_t nSize = 0; nSize <= str.size(); nSize += 7)
        {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(str.data());
            uint64_t nBlockCount = 0;
            const int nBlock = DetectEncodingOfBytes(p, nSize, &nBlockCount);
            size_t i = 0;
            int nHeld = -1;
            CEncodingDetector detector = ScanBytes([&] { return i < nSize ? static_cast<int>(p[i++]) : -1; }, nHeld);
            const uint64_t nByteCount = i;
            const int nByByte = DetectByteOrderMark(p, nSize < 3 ? nSize : 3) != ENC_AUTO
                ? DetectByteOrderMark(p, nSize < 3 ? nSize : 3)
                : DecideScan(detector, nByteCount, nHeld, [&](const uint8_t*& pSpan, const uint8_t*& pSpanEnd)
                             {
                                 if (i >= nSize)             // one byte a span
                                     return false;
                                 pSpan = p + i++;
                                 pSpanEnd = pSpan + 1;
                                 return true;
                             });
            EXPECT_EQ(nBlock, nByByte) << nText << " " << nSize;
            if (DetectByteOrderMark(p, nSize < 3 ? nSize : 3) == ENC_AUTO)
            {
                EXPECT_EQ(nBlockCount, nByteCount) << nText << " " << nSize;
            }
        }
    }
}

// The search for ё and Ё of KOI8-R over spans (memchr for A3 and B3) against one byte at a
// time: the same answer for triples inside a span, across the edge of two, and at its ends,
// for spans of every length.
TEST(DetectBlock, Koi8YoInSpansIsByteByByte)
{
    static const char* const s_Pieces[] = {"\xc0\xa3\xc1", "\xa3", "\xb3", "\xc5", "\xd4", "a", " ", "\xc0\xb3", "\xa3\xc0",
                                           "\x03", "\t", "\n"};
    CRandom random(5);
    for (int nText = 0; nText < 3000; ++nText)
    {
        std::string str;
        const size_t nLength = 1 + nText % 40;
        while (str.size() < nLength)
        {
            const uint32_t n = random.Next(100);
            // Mostly letters with a lone A3 or B3 here and there; now and then a whole ё.
            str += n < 3 ? s_Pieces[0] : s_Pieces[1 + n % (sizeof(s_Pieces) / sizeof(s_Pieces[0]) - 1)];
        }
        CEncodingDetector byByte;
        bool bWant = false;
        for (const char ch : str)
            bWant = byByte.MeetsKoi8Yo(static_cast<uint8_t>(ch));
        for (size_t nSpan = 1; nSpan <= 6; ++nSpan)
        {
            CEncodingDetector bySpan;
            bool bGot = false;
            const uint8_t* p = reinterpret_cast<const uint8_t*>(str.data());
            for (size_t i = 0; i < str.size() && !bGot; i += nSpan)
                bGot = bySpan.MeetsKoi8Yo(p + i, p + std::min(str.size(), i + nSpan));
            EXPECT_EQ(bGot, bWant) << testing::PrintToString(str) << ", spans of " << nSpan;
        }
    }
}

namespace {
// The detector fed blocks of many sizes against one fed byte by byte: every count and state
// the same.
void ExpectBlockFeedIsByteFeed(const std::string& str, int nText, const char* szKernel)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(str.data());
    CEncodingDetector byBlock, byByte;
    size_t nBlock = 0;
    for (size_t nFrom = 0; nFrom < str.size() && !byBlock.IsSaturated();)
    {
        const size_t nPart = 1 + (static_cast<size_t>(nText) * 7 + nFrom) % 97;   // blocks of many sizes
        const size_t n = byBlock.FeedBlock(p + nFrom, std::min(nPart, str.size() - nFrom));
        nFrom += n;
        nBlock = nFrom;
    }
    size_t nByte = 0;
    for (; nByte < str.size() && !byByte.IsSaturated(); ++nByte)
        byByte.Feed(p[nByte]);
    ASSERT_EQ(nBlock, nByte) << szKernel << ", text " << nText;
    ASSERT_TRUE(byBlock == byByte) << szKernel << ", text " << nText;
}
} // namespace

// The detector's vector kernel against feeding one byte at a time: every count and state the
// same after texts of two-byte UTF-8 and ASCII with, at every place of a step, what the
// kernel must leave to the byte loop (00, 04, longer sequences, ill-formed bytes) and the ё of
// KOI8-R (a continuation A3 or B3 between two leads) on both sides of a step's edge.
TEST(DetectBlock, KernelStepsAreByteFeeds)
{
    static const char* const s_Rare[] =
    {
        "\x04", "\xe2\x80\x94", "\xf0\x9f\x98\x80", "\xd0", "\x80", "\xff", "\xc0\xc1", "\xd0\xa3\xd0\x90",
        "\xd1\xb3\xd0\x80", "\xc5\xa3\xd4\xa3", "\xa3", "\xc3\xa9", "\r\n",
        "\t", "\x03", "\x7f", "\xd0\xb3\t", "\xd0\xa3\n", "\xd1\xa3\x7f", "\x01\xa3",
    };
    const std::string strDefault = GetKernelLevel();
    for (const char* szKernel : {"avx512", "avx2", "none"})
    {
        if (!SelectKernelLevel(szKernel))
            continue;
        CRandom random(11);
        for (int nText = 0; nText < 4000; ++nText)
        {
            std::string str;
            const size_t nLength = 40 + nText % 200;
            while (str.size() < nLength)
            {
                const uint32_t n = random.Next(100);
                if (n < 3)
                {
                    const char* szRare = s_Rare[random.Next(sizeof(s_Rare) / sizeof(s_Rare[0]))];
                    str.append(szRare, szRare[0] == 0 ? 1 : std::strlen(szRare));
                }
                else if (n < 4)
                    str.push_back('\0');
                else if (n < 60)
                {
                    const uint32_t nLead = random.Next(8) == 0 ? 0xC2 + random.Next(30) : 0xD0 + random.Next(2);
                    str.push_back(static_cast<char>(nLead));
                    str.push_back(static_cast<char>(0x80 + random.Next(64)));
                }
                else
                    str.push_back(static_cast<char>(0x20 + random.Next(0x5F)));
            }
            ExpectBlockFeedIsByteFeed(str, nText, szKernel);
            if (HasFatalFailure())
                return;
        }
    }
    SelectKernelLevel(strDefault.c_str());
}

// The kernel for bytes below 80 and the byte loop around it: UTF-16LE of Latin and Cyrillic
// letters (high bytes 00 and 04 at odd offsets), shifted by a lone byte now and then so that
// they stand at even offsets too, with runs of NUL (inside and at the end, where they are the
// padding of the high-byte rule), a ё of KOI8-R before a 00 or 04, and pieces that the kernel
// leaves to the others.
TEST(DetectBlock, Utf16StepsAreByteFeeds)
{
    static const char* const s_Rare[] = {"\xd0\xb0", "\xd0\xa3\x04", "\xd0\xa3 ", "\xff", "\xe2\x80\x94", "a", "\xc5\xc4"};
    const std::string strDefault = GetKernelLevel();
    for (const char* szKernel : {"avx512", "avx2", "none"})
    {
        if (!SelectKernelLevel(szKernel))
            continue;
        CRandom random(17);
        for (int nText = 0; nText < 3000; ++nText)
        {
            std::string str;
            const size_t nLength = 40 + nText % 300;
            while (str.size() < nLength)
            {
                const uint32_t n = random.Next(100);
                if (n < 2)
                    str += s_Rare[random.Next(sizeof(s_Rare) / sizeof(s_Rare[0]))];
                else if (n < 4)
                    str.append(1 + random.Next(80), '\0');
                else if (n < 60)
                {
                    str.push_back(static_cast<char>(0x10 + random.Next(0x40)));   // а..я, А..Я
                    str.push_back('\x04');
                }
                else
                {
                    str.push_back(static_cast<char>(0x20 + random.Next(0x5F)));
                    str.push_back('\0');
                }
            }
            if (nText % 2 == 0)
                str.append(random.Next(100), '\0');
            ExpectBlockFeedIsByteFeed(str, nText, szKernel);
            if (HasFatalFailure())
                return;
            CEncodingDetector detector;
            const uint8_t* p = reinterpret_cast<const uint8_t*>(str.data());
            detector.FeedBlock(p, str.size());
            int nHeld = -1;
            size_t i = 0;
            CEncodingDetector byByte = ScanBytes([&] { return i < str.size() ? static_cast<int>(p[i++]) : -1; }, nHeld);
            EXPECT_EQ(detector.Decide(str.size()), byByte.Decide(str.size())) << szKernel << ", text " << nText;
        }
    }
    SelectKernelLevel(strDefault.c_str());
}
