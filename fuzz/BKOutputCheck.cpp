// fuzz/BKOutputCheck.cpp: byte-level rules of the BK outputs.
#include "BKOutputCheck.h"

#include <algorithm>

#include "FuzzDir.h"
#include "FuzzFail.h"
#include "charset/BKCharset.h"
#include "support/AscSetBytes.h"

namespace {
// Holds the converters' output files to byte rules and reports each breach through FuzzFail with
// an offset or a count where one helps. The Edasp and Vortex checks first test what any output
// must satisfy, using one shared scan for blank groups, and then, when the written text is given,
// compare the file with it. Edasp has one right form, so the expected file is built and compared
// whole; Vortex leaves the writer a choice of line ends, so text and file are walked side by side.
// The BASIC ASC check joins the data of the chunks before it looks for the end byte and the text.
constexpr char16_t LF = 10;
constexpr int64_t EDASP_TAB = 8;        // the tab width of a BK writer
constexpr int64_t EDASP_MAX_RUN = 7;
constexpr int VORTEX_RUN_DIGITS = 4;    // a reader takes at most four run codes as one run

bool IsCharacterByte(uint8_t b) { return b >= 0x20; }
// A control code of a BK editor file, kept as its byte.
bool IsControlByte(uint8_t b) { return b > 10 && b < 0x20 && b != 13; }

std::string At(size_t i) { return "offset " + std::to_string(i); }

// The groups of blank bytes (bIsBlank) in strFile, as [begin, end) pairs passed to fnGroup;
// fails when a group is not followed by a character byte.
template <typename FIsBlank, typename FGroup>
void ForEachBlankGroup(const std::string& strFile, FIsBlank fnIsBlank, FGroup fnGroup,
                       const char* szFormat, bool bControls)
{
    for (size_t i = 0; i < strFile.size();)
    {
        if (!fnIsBlank(static_cast<uint8_t>(strFile[i])))
        {
            ++i;
            continue;
        }
        const size_t nBegin = i;
        while (i < strFile.size() && fnIsBlank(static_cast<uint8_t>(strFile[i])))
            ++i;
        // The 0 only gives bNext a value at the end of the file; the test below asks for the end
        // first.
        const uint8_t bNext = i == strFile.size() ? 0 : static_cast<uint8_t>(strFile[i]);
        if (i == strFile.size() || !(IsCharacterByte(bNext) || (bControls && IsControlByte(bNext))))
            FuzzFail(szFormat, "blanks not followed by a character at " + At(i));
        fnGroup(nBegin, i);
    }
}

// n blanks in front of a character at nColumn, as an Edasp writer puts them.
void AppendEdaspBlanks(std::string& str, int64_t n, int64_t nColumn)
{
    // One blank is a space even in front of a tab stop, so this case comes first. Ten blanks
    // before column 16 start at column 6 and need two tabs, to 8 and to 16: n goes 10, 2, -6. Ten
    // blanks before column 10 become the bytes 7 and 3.
    if (n == 1)
        str += ' ';
    else if (nColumn % EDASP_TAB == 0)
        for (; n > 0; n -= EDASP_TAB)
            str += '\t';
    else
        for (; n > 0; n -= EDASP_MAX_RUN)
            str += static_cast<char>(std::min(n, EDASP_MAX_RUN));
}

// Blanks are only counted until a character follows, since their form depends on that character's
// column. Those before a line feed or at the end of the text are dropped: "ab  " and a line feed
// give "ab" and the byte 10.
std::string ExpectedEdasp(const std::u16string& written)
{
    std::string str;
    int64_t nColumn = 0;
    int64_t nBlanks = 0;
    for (const char16_t ch : written)
    {
        if (ch == LF)
        {
            str += '\n';
            nColumn = nBlanks = 0;
            continue;
        }
        ++nColumn;
        if (ch == u' ')
        {
            ++nBlanks;
            continue;
        }
        // nColumn already counts this character, so its column from zero is one less.
        if (nBlanks > 0)
            AppendEdaspBlanks(str, nBlanks, nColumn - 1);
        nBlanks = 0;
        str += static_cast<char>(UnicodeToBK(ch));
    }
    return str;
}

// The blanks that the run bytes from nPos on stand for, as a Vortex reader counts them: the
// k-th code of a run weighs 8^k, and a run has at most four codes. nPos ends past them.
int64_t ReadVortexRun(const std::string& strFile, size_t& nPos)
{
    int64_t nBlanks = 0;
    int64_t nWeight = 1;
    for (int nDigits = 0; nPos < strFile.size() && strFile[nPos] >= 1 && strFile[nPos] <= 8;
         ++nPos)
    {
        // The fifth code in a row is itself the first digit of a new run, so the count restarts at
        // 1 and the weight at 1. The bytes 2, 1 stand for 2 + 1 * 8 = 10 blanks; 8, 8, 8, 8, 1 for
        // 4680 + 1.
        if (nDigits++ == VORTEX_RUN_DIGITS)
        {
            nDigits = 1;
            nWeight = 1;
        }
        nBlanks += strFile[nPos] * nWeight;
        nWeight *= 8;
    }
    return nBlanks;
}

// nPos moves through the file as i moves through the text. Blanks take no bytes until a character
// comes, so blanks before a line end or at the end of the text must have left nothing in the file.
void CheckVortexText(const std::string& strFile, const std::u16string& written)
{
    const size_t nLastChar = written.find_last_not_of(u" \n");
    size_t nPos = 0;
    int64_t nBlanks = 0;
    bool bLineEmpty = true;
    for (size_t i = 0; i < written.size(); ++i)
    {
        const char16_t ch = written[i];
        if (ch == u' ')
        {
            ++nBlanks;
            // A line of blanks alone does not count as empty, so it may end softly when text
            // follows.
            bLineEmpty = false;
            continue;
        }
        if (ch != LF && nBlanks > 0 && ReadVortexRun(strFile, nPos) != nBlanks)
            FuzzFail("Vortex blank run reads back as another length", At(nPos));
        nBlanks = 0;
        if (nPos >= strFile.size())
            FuzzFail("Vortex output ends before the text", At(nPos));
        const uint8_t b = static_cast<uint8_t>(strFile[nPos++]);
        if (ch != LF)
        {
            bLineEmpty = false;
            if (b != UnicodeToBK(ch))
                FuzzFail("Vortex character byte differs from the character written", At(nPos - 1));
            continue;
        }
        if (b != 0 && b != 10)
            FuzzFail("Vortex line end is neither 0 nor 10", At(nPos - 1));
        // In "a", an empty line and "b", each ended by a line feed, the first line may end with 0
        // or 10. The empty line must end with 10, and so must the last, as nLastChar (3) lies
        // before its line feed (4). The npos case needs its own test because npos is never less
        // than i.
        if (b == 0 && (bLineEmpty || nLastChar == std::u16string::npos || nLastChar < i))
            FuzzFail("Vortex soft line end after an empty line or before the text's end",
                     At(nPos - 1));
        bLineEmpty = true;
    }
    if (nPos != strFile.size())
        FuzzFail("Vortex output goes on past the text", At(nPos));
}
} // namespace

void CheckEdaspBytes(const std::string& strFile, const std::u16string* pWritten, bool bControls)
{
    for (size_t i = 0; i < strFile.size(); ++i)
    {
        const uint8_t b = static_cast<uint8_t>(strFile[i]);
        // Byte 8 is a run code for Vortex only, and 13 is refused even with bControls, because
        // IsControlByte leaves it out.
        if (b == 0 || b == 8 || (b > 10 && b < 0x20 && !(bControls && IsControlByte(b))))
            FuzzFail("Edasp output holds a byte no Edasp writer writes",
                     std::to_string(b) + " at " + At(i));
    }
    auto isBlank = [](uint8_t b) { return (b >= 1 && b <= 7) || b == 9; };
    auto checkGroup = [&strFile](size_t nBegin, size_t nEnd)
    {
        const bool bTabs = strFile[nBegin] == 9;
        for (size_t i = nBegin; i < nEnd; ++i)
        {
            const uint8_t b = static_cast<uint8_t>(strFile[i]);
            // The bytes 7, 7, 3 pass as 17 blanks; 3, 7 fails, since only the last run byte may be
            // below 7. A 9 among run bytes fails too.
            const bool bFits = bTabs ? b == 9 : i + 1 == nEnd ? b != 9 : b == 7;
            if (!bFits)
                FuzzFail("Edasp blank group out of shape", At(nBegin));
        }
        // Only a lone 1 is wrong: eight blanks are rightly 7, 1.
        if (nEnd - nBegin == 1 && strFile[nBegin] == 1)
            FuzzFail("Edasp single blank written as run byte 1", At(nBegin));
    };
    ForEachBlankGroup(strFile, isBlank, checkGroup, "Edasp output", bControls);
    if (!pWritten)
        return;
    const std::string strWant = ExpectedEdasp(*pWritten);
    if (strWant != strFile)
    {
        // When one string is the start of the other, i ends at the shorter length.
        size_t i = 0;
        while (i < strWant.size() && i < strFile.size() && strWant[i] == strFile[i])
            ++i;
        FuzzFail("Edasp output differs from the text written",
                 std::to_string(strWant.size()) + " bytes wanted, " + std::to_string(strFile.size())
                     + " got; first difference at " + At(i));
    }
}

void CheckVortexBytes(const std::string& strFile, const std::u16string* pWritten, bool bControls)
{
    for (size_t i = 0; i < strFile.size(); ++i)
    {
        const uint8_t b = static_cast<uint8_t>(strFile[i]);
        if (b == 9 || (b > 10 && b < 0x20 && !(bControls && IsControlByte(b))))
            FuzzFail("Vortex output holds a byte no Vortex writer writes",
                     std::to_string(b) + " at " + At(i));
    }
    // The group callback is empty because any sequence of codes 1..8 is a readable run; only the
    // byte after it is checked here.
    ForEachBlankGroup(
        strFile, [](uint8_t b) { return b >= 1 && b <= 8; }, [](size_t, size_t) {},
        "Vortex output", bControls);
    if (pWritten)
        CheckVortexText(strFile, *pWritten);
}

void CheckAscSet(const std::string& strBase, const std::u16string* pWritten)
{
    if (ReadFileBytes(strBase + ".bin") != g_strAscHeader)
        FuzzFail("BASIC ASC header file missing or wrong", strBase);
    std::string strData;
    int nChunks = 0;
    if (!ReadAscChunkData(strBase, strData, nChunks))
        FuzzFail("BASIC ASC chunk of wrong size or head", std::to_string(nChunks));
    FuzzCheck(nChunks > 0, "BASIC ASC set without chunk 0");
    const size_t nEnd = strData.rfind(ASC_END_BYTE);
    // The end byte must lie in the last 256 data bytes: with two chunks, 512 bytes, offset 256
    // passes and 255 fails.
    if (nEnd == std::string::npos || strData.size() - nEnd > ASC_CHUNK_DATA)
        FuzzFail("BASIC ASC set: the last chunk holds no end byte 26");
    if (strData.find_first_not_of(' ', nEnd + 1) != std::string::npos)
        FuzzFail("BASIC ASC set: other bytes than spaces after the end byte");
    if (!pWritten)
        return;
    std::string strText;
    for (const char16_t ch : *pWritten)
        strText += static_cast<char>(ch == 10 ? 10 : UnicodeToBK(ch));
    if (strData.compare(0, nEnd, strText) != 0 || nEnd != strText.size())
        FuzzFail("BASIC ASC text differs from the characters written",
                 std::to_string(strText.size()) + " bytes wanted, the end byte at "
                     + std::to_string(nEnd));
}

void RemoveAscSet(const std::string& strBase)
{
    RemoveFile(strBase + ".bin");
    // Removal stops at the first missing number, so a chunk file beyond a gap stays.
    for (int k = 0; FileExists(AscChunkName(strBase, k)); ++k)
        RemoveFile(AscChunkName(strBase, k));
}
