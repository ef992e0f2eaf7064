// tests/convert/OpenFailureTest.cpp: each of the four converters with a stream that is missing or
// does not open. It prints its one line ("Недостаточно памяти." for a missing stream, else the
// failing stream's name), creates no output and leaves the input as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "convert/Converters.h"
#include "streams/BKASCFile.h"
#include "streams/WinFile.h"
#include "support/ConvertHarness.h"
#include "support/TempDir.h"

namespace {
// A converter with the streams the tool gives it, and the files they are given.
struct CConverterCase
{
    const char* szName;
    CConverter fnConvert;
    CStreamMaker makeReader;
    CStreamMaker makeWriter;
    const char* szInput;          // the reader's file
    const char* szInputBytes;     // what it holds when it is there
    const char* szOutput;         // the name the writer is given
    const char* szCreated;        // the first file the writer would create for that name
};

void PrintTo(const CConverterCase& c, std::ostream* os) { *os << c.szName; }

CStreamMaker MakeAscWriter()
{
    return [](const std::string& strPath)
    { return std::unique_ptr<CBaseFile>(new CBKASCFile(strPath)); };
}

// {name, converter, reader, writer, input, its bytes, output, first file}
const CConverterCase g_Converters[] =
{
    {"Win",      ConvertToWin,      MakeBKReader(RUN_VORTEX), MakeWinStream(ENC_UTF8),
     "in.vxt", "ab",     "out.txt",     "out.txt"},
    {"Edasp",    ConvertToEdasp,    MakeBKReader(RUN_VORTEX), MakeBKWriter(),
     "in.vxt", "ab",     "out.edp",     "out.edp"},
    {"Vortex",   ConvertToVortex,   MakeBKReader(RUN_EDASP),  MakeBKWriter(),
     "in.edp", "ab",     "out.vxt",     "out.vxt"},
    {"BasicAsc", ConvertToBasicAsc, MakeBKReader(RUN_VORTEX), MakeAscWriter(),
     "in",     "10 END", "PROGRAM.asc", "PROGRA.ASC.bin"},
};

enum ELine { NO_MEMORY, READER_NAMED, WRITER_NAMED };   // what the converter prints

struct CFailureCase
{
    const char* szName;
    bool bReader;                 // false: the converter is given no reader (nullptr)
    bool bWriter;                 // false: no writer
    bool bInput;                  // the reader's file is there
    const char* szOutputDir;      // in front of the writer's name; "gone/" is not there
    bool bCreatedIsADirectory;    // a directory stands where the writer's first file would go
    ELine nLine;
};

void PrintTo(const CFailureCase& c, std::ostream* os) { *os << c.szName; }

// {name, reader, writer, input there, writer's directory, first file a directory, line}
const CFailureCase g_Failures[] =
{
    {"MissingReader",            false, true,  false, "",      false, NO_MEMORY},
    {"MissingWriter",            true,  false, false, "",      false, NO_MEMORY},
    {"ReaderDoesNotOpen",        true,  true,  false, "",      false, READER_NAMED},
    {"WriterInMissingDirectory", true,  true,  true,  "gone/", false, WRITER_NAMED},
    {"WriterNameIsADirectory",   true,  true,  true,  "",      true,  WRITER_NAMED},
};

class OpenFailureTest : public testing::TestWithParam<std::tuple<CConverterCase, CFailureCase>> {};

TEST_P(OpenFailureTest, PrintsItsLineAndCreatesNoOutput)
{
    const CConverterCase& conv = std::get<0>(GetParam());
    const CFailureCase& fail = std::get<1>(GetParam());
    CTempDir dir;
    const std::string strInput = dir / conv.szInput;
    const std::string strOutput = dir / (std::string(fail.szOutputDir) + conv.szOutput);
    std::vector<std::string> expected;   // every name in the directory afterwards
    if (fail.bInput)
    {
        WriteFileBytes(strInput, conv.szInputBytes);
        expected.push_back(conv.szInput);
    }
    if (fail.bCreatedIsADirectory)
    {
        mkdir((dir / conv.szCreated).c_str(), 0777);
        expected.push_back(conv.szCreated);
    }
    std::sort(expected.begin(), expected.end());
    const std::string strLine = fail.nLine == NO_MEMORY ? "Недостаточно памяти.\n"
        : "Ошибка! " + (fail.nLine == READER_NAMED ? strInput : strOutput) + " не открывается.\n";
    {
        std::unique_ptr<CBaseFile> pReader = fail.bReader ? conv.makeReader(strInput) : nullptr;
        std::unique_ptr<CBaseFile> pWriter = fail.bWriter ? conv.makeWriter(strOutput) : nullptr;
        testing::internal::CaptureStdout();
        conv.fnConvert(pReader.get(), pWriter.get());
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), strLine);
    }
    EXPECT_EQ(ListDirectory(dir.Path()), expected);
    if (fail.bInput)
    {
        EXPECT_EQ(ReadFileBytes(strInput), conv.szInputBytes);
    }
    if (fail.bCreatedIsADirectory)
    {
        EXPECT_EQ(ListDirectory(dir / conv.szCreated), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Convert, OpenFailureTest,
                         testing::Combine(testing::ValuesIn(g_Converters),
                                          testing::ValuesIn(g_Failures)),
                         [](const auto& info)
                         {
                             return std::string(std::get<0>(info.param).szName) + "_"
                                    + std::get<1>(info.param).szName;
                         });
} // namespace
