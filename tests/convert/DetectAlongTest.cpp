// tests/convert/DetectAlongTest.cpp: a large Windows text without a byte-order mark has its
// encoding detected along the conversion, not in a pass before it. Whatever the first buffer
// suggested, the detection line, the encoding read and every byte written must be those of a
// detection that reads the whole file first, which is what happens when the output cannot
// start over (a writer on a descriptor, as standard output). The cases where the encoding
// found in the end is not the one guessed convert the text a second time.
#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "convert/Converters.h"
#include "streams/Console.h"
#include "streams/WinFile.h"
#include "support/FileBytes.h"
#include "support/IconvText.h"
#include "support/TempDir.h"

using namespace std::string_literals;

namespace {
constexpr size_t STREAM_BUFFER = 128 * 1024;   // what the first read of a reader takes

// Russian prose in UTF-8, nBytes or a little more: lines of words that form many letter pairs.
std::string RussianUtf8(size_t nBytes)
{
    static const char* const s_Words[] =
    {
        "привет", "мир", "это", "проверка", "строки", "объявление", "подъезд", "щука", "жизнь",
        "хорошо", "цветок", "фонарь", "юность", "ясный", "эхо", "шапка", "чудо", "гибкий",
    };
    std::string str;
    for (size_t i = 0; str.size() < nBytes; ++i)
    {
        str += s_Words[i * 7 % (sizeof(s_Words) / sizeof(s_Words[0]))];
        str += i % 9 == 8 ? "\r\n" : " ";
    }
    return str;
}

std::string Utf8Valid() { return RussianUtf8(3 * STREAM_BUFFER); }
// Ill-formed after the first buffer, and single-byte text from there on.
std::string Utf8BrokenLate()
{
    return RussianUtf8(2 * STREAM_BUFFER) + "\xff" + IconvFromUtf8(RussianUtf8(2 * STREAM_BUFFER), "CP1251");
}
// Well-formed UTF-8 with one letter, then so many bytes 04 that the statistics name UTF-16LE.
std::string Utf8ThenBytes04()
{
    return "П" + std::string(STREAM_BUFFER + 1000, 'a') + std::string(STREAM_BUFFER, '\x04');
}
std::string Utf16NoMark() { return IconvFromUtf8(RussianUtf8(3 * STREAM_BUFFER), "UTF-16LE"); }
// UTF-16LE without a mark for two buffers, then more code page 1251 text: no part of the file
// settles the verdict before its end, however clear the first buffers are.
std::string Utf16Then1251()
{
    return IconvFromUtf8(RussianUtf8(2 * STREAM_BUFFER), "UTF-16LE") + IconvFromUtf8(RussianUtf8(6 * STREAM_BUFFER), "CP1251");
}
// Latin text with a few code page 1251 letters: the statistics never saturate.
std::string MostlyLatin1251()
{
    std::string str;
    while (str.size() < 3 * STREAM_BUFFER)
        str += "The quick brown fox jumps over the lazy dog \xcf\xf0\xe8\r\n";
    return str;
}
std::string SmallUtf8() { return RussianUtf8(1000); }

struct CAlongCase
{
    const char* szName;
    std::string (*fnMake)();
    int nAsked;       // the reader's encoding
    int nWriter;      // the writer's
    int nDetected;    // what the detection line must name
    int nRead;        // ... and the encoding it reads
    bool bAlong;      // the first buffer leaves the verdict open: the line comes at the end
};

const CAlongCase g_Cases[] =
{
    {"Utf8Valid",       Utf8Valid,       ENC_AUTO,    ENC_WIN1251, ENC_UTF8,    ENC_UTF8,    true},
    {"Utf8ToUtf16",     Utf8Valid,       ENC_AUTO,    ENC_UTF16LE, ENC_UTF8,    ENC_UTF8,    true},
    {"Utf8BrokenLate",  Utf8BrokenLate,  ENC_AUTO,    ENC_UTF8,    ENC_WIN1251, ENC_WIN1251, true},
    {"Utf8ThenBytes04", Utf8ThenBytes04, ENC_AUTO,    ENC_UTF8,    ENC_UTF16LE, ENC_UTF16LE, true},
    {"AskedUtf8Is16",   Utf8ThenBytes04, ENC_UTF8,    ENC_WIN1251, ENC_UTF16LE, ENC_UTF16LE, true},
    {"Utf16NoMark",     Utf16NoMark,     ENC_AUTO,    ENC_UTF8,    ENC_UTF16LE, ENC_UTF16LE, true},
    {"Utf16Then1251",   Utf16Then1251,   ENC_AUTO,    ENC_UTF8,    ENC_WIN1251, ENC_WIN1251, true},
    {"AskedUtf16Then1251", Utf16Then1251, ENC_UTF16LE, ENC_UTF8,   ENC_WIN1251, ENC_UTF16LE, true},
    {"Asked1251",       MostlyLatin1251, ENC_WIN1251, ENC_UTF8,    ENC_WIN1251, ENC_WIN1251, true},
    {"Asked1251Utf8",   Utf8Valid,       ENC_WIN1251, ENC_UTF8,    ENC_UTF8,    ENC_WIN1251, true},
    {"SmallFile",       SmallUtf8,       ENC_AUTO,    ENC_WIN1251, ENC_UTF8,    ENC_UTF8,    false},
};

std::string DetectionLine(int nDetected, int nRead)
{
    char szLine[256];
    snprintf(szLine, sizeof szLine, g_szMsgDetected, GetEncodingName(nDetected), GetEncodingName(nRead));
    return szLine;
}

class DetectAlongTest : public testing::TestWithParam<CAlongCase>
{
protected:
    // Converts "in" into strOut; with bInPlace the writer writes a descriptor in place, so the
    // output cannot start over and the detection reads the whole file before the conversion.
    // Returns what was printed.
    std::string Convert(const std::string& strOut, bool bInPlace)
    {
        const CAlongCase& c = GetParam();
        CWinFile reader(m_Dir / "in", c.nAsked);
        CWinFile writer(m_Dir / strOut, c.nWriter);
        int fd = -1;
        if (bInPlace)
        {
            fd = open((m_Dir / strOut).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            writer.UseDescriptor(fd);
        }
        testing::internal::CaptureStdout();
        ConvertToWin(&reader, &writer);
        writer.Close();
        if (fd >= 0)
            close(fd);
        return testing::internal::GetCapturedStdout();
    }

    CTempDir m_Dir;
};

TEST_P(DetectAlongTest, SameLineAndBytesAsADetectionBeforeTheConversion)
{
    const CAlongCase& c = GetParam();
    ASSERT_TRUE(WriteFileBytes(m_Dir / "in", c.fnMake()));
    {
        CWinFile reader(m_Dir / "in", c.nAsked);
        reader.DetectAlong();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(reader.Open(false));
        EXPECT_EQ(testing::internal::GetCapturedStdout().empty(), c.bAlong);
    }
    const std::string strAlong = Convert("along", false);
    const std::string strBefore = Convert("before", true);
    EXPECT_EQ(strAlong, DetectionLine(c.nDetected, c.nRead));
    EXPECT_EQ(strBefore, strAlong);
    const std::string strBytes = ReadFileBytes(m_Dir / "along");
    EXPECT_GT(strBytes.size(), 0u);
    EXPECT_TRUE(strBytes == ReadFileBytes(m_Dir / "before")) << "the outputs differ";
    CWinFile probe(m_Dir / "in", ENC_AUTO);
    EXPECT_EQ(probe.DetectEncoding(), c.nDetected);
}

INSTANTIATE_TEST_SUITE_P(Files, DetectAlongTest, testing::ValuesIn(g_Cases),
                         [](const auto& info) { return std::string(info.param.szName); });

// The reader may seek past bytes the detector has not seen (a header's start word does, within
// the first buffer; this goes further): what the reading skipped is read for the detection
// when it settles, and the line is the whole file's.
TEST(DetectAlong, BytesSkippedByASeekAreStillExamined)
{
    CTempDir dir;
    const std::string strIn = Utf8BrokenLate();
    ASSERT_TRUE(WriteFileBytes(dir / "in", strIn));
    CWinFile reader(dir / "in", ENC_AUTO);
    reader.DetectAlong();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(reader.Open(false));
    EXPECT_EQ(reader.GetEncoding(), ENC_UTF8);   // the guess of the first buffer
    ASSERT_EQ(reader.Seek(static_cast<int64_t>(strIn.size() - 10), SEEK_SET), 0);
    while (!reader.IsEOF())
        reader.ReadChar();
    EXPECT_TRUE(reader.SettleReading());          // another encoding: read again
    const std::string strLine = testing::internal::GetCapturedStdout();
    EXPECT_EQ(strLine, DetectionLine(ENC_WIN1251, ENC_WIN1251));
    EXPECT_EQ(reader.GetEncoding(), ENC_WIN1251);
    EXPECT_EQ(reader.Tell(), 0);
    EXPECT_EQ(reader.ReadChar(), u'Р');   // D0, the lead of п, in code page 1251
    EXPECT_FALSE(reader.SettleReading());         // settled once only
}

// An output that cannot be created: the detection line still comes first, as when the whole
// file is detected before the output is opened.
TEST(DetectAlong, LineBeforeTheFailureOfTheOutput)
{
    CTempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "in", Utf8Valid()));
    ASSERT_EQ(mkdir((dir / "out").c_str(), 0755), 0);
    CWinFile reader(dir / "in", ENC_AUTO);
    CWinFile writer(dir / "out", ENC_WIN1251);
    testing::internal::CaptureStdout();
    ConvertToWin(&reader, &writer);
    char szFailure[512];
    snprintf(szFailure, sizeof szFailure, g_szMsgCannotOpen, (dir / "out").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), DetectionLine(ENC_UTF8, ENC_UTF8) + szFailure);
}
} // namespace
