// tests/e2e/DiskWriteCliTest.cpp: outputs written into BK disk images (-d IMAGE::DIR) and empty
// images made (--mkimage), on synthetic images of each file system: what goes in reads back,
// what was there stays, and a refused or interrupted run leaves the image byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "e2e/CliHarness.h"
#include "support/DiskImages.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {
// Long enough (over 64 bytes) for --list to tell a Vortex text.
const std::string g_strNotes = "Заметки к игре\nВторая строка    с пробелами\nТретья строка, и ещё одна\n"
                               "Последняя строка заметок\n";
const std::string g_strOld = "\xf3\xf4\xe1\xf2\xf9\xea\x01" "a\n"s;   // a Vortex text already there
const char g_szBanner[] = "Преобразование Unicode UTF-16LE -> Vortex\n";
const char g_szDetected[] = "Автоопределение кодировки: Unicode UTF-8, преобразование будет из: Unicode UTF-8\n";

std::string Done(int n) { return "Готово, обработано " + std::to_string(n) + " файлов.\n"; }

// Bytes as the tool converts them alone: the reference for what an image must hold.
std::string ConvertedAlone(const std::string& strArgs, const std::string& strBytes)
{
    const CRunResult result = RunSkrib(strArgs + " -c in.dat > out.dat", {{"in.dat", strBytes}});
    const auto it = result.files.find("out.dat");
    return it == result.files.end() ? "" : it->second;
}

// A run in a directory that holds what an earlier run left.
CRunResult RunAfter(const std::string& strArgs, const CFileMap& before, CFileMap more = {})
{
    CFileMap inputs = before;
    inputs.insert(more.begin(), more.end());
    return RunSkrib(strArgs, inputs);
}

// What the file at strPath of the image holds, read back by the tool as a Vortex text.
std::string ReadBack(const std::string& strImage, const std::string& strBytes, const std::string& strPath)
{
    const CRunResult result = RunSkrib("-iv -o8 -c '" + strImage + "::" + strPath + "' > back.txt",
                                       {{strImage, strBytes}});
    const auto it = result.files.find("back.txt");
    return result.nStatus == 0 && it != result.files.end() ? it->second : "<not read: " + result.strStderr + ">";
}

std::string List(const std::string& strImage, const std::string& strBytes)
{
    return RunSkrib("--list " + strImage, {{strImage, strBytes}}).strStdout;
}

// One file system: an image holding OLD.VXT, and where its volume's paths start.
struct CFsCase
{
    const char* szName;
    std::function<std::string()> build;
    std::string strImage;         // the image's file name
    std::string strVolume;        // the heading --list gives the volume written
    std::string strPart;          // "" on a floppy, "1/" on a hard disk
    std::string strFs;            // as --list names it
};

void PrintTo(const CFsCase& c, std::ostream* os) { *os << c.szName; }

std::string MkDosWithOld()
{
    CMkDosImage image(400);
    image.AddFile("OLD.VXT", g_strOld, 030000);
    return image.Bytes();
}

std::string CsidosWithOld()
{
    CCsidosImage image(400);
    image.AddFile("OLD", "VXT", g_strOld, 030000);
    return image.Bytes();
}

std::string AndosWithOld()
{
    CAndosImage image(400, 4);
    image.AddFile("OLD", "VXT", g_strOld, 030000);
    return image.Bytes();
}

std::string HardDiskWithOld()
{
    CAndosImage first(64, 4);
    first.AddFile("FIRST", "VXT", g_strOld, 030000);
    CMkDosImage second(200);
    second.AddFile("OLD.VXT", g_strOld, 030000);
    CHdiImage hdi(8, 2, 32);
    hdi.AddPartition(1, 64, first.Bytes());
    hdi.AddPartition(4, 200, second.Bytes());
    return hdi.Bytes();
}

const CFsCase g_FsCases[] =
{
    {"MkDos", MkDosWithOld, "img.bkd", "img.bkd", "", "MK-DOS"},
    {"Csidos", CsidosWithOld, "img.bkd", "img.bkd", "", "CSIDOS"},
    {"Andos", AndosWithOld, "img.bkd", "img.bkd", "", "ANDOS"},
    {"HardDiskPartition", HardDiskWithOld, "img.hdi", "img.hdi#1", "1/", "MK-DOS"},
};

class DiskWriteTest : public testing::TestWithParam<CFsCase> {};

// A text goes in, lists with its size and the Vortex load address, reads back byte for byte;
// the file that was there reads back unchanged; a longer and then a shorter text replace it.
TEST_P(DiskWriteTest, WriteListReadBackReplace)
{
    const CFsCase& c = GetParam();
    const std::string strTarget = c.strImage + "::" + c.strPart + "DOCS";
    const CRunResult first = RunSkrib("-iu -ov -d " + strTarget + " notes.txt",
                                      {{c.strImage, c.build()}, {"notes.txt", g_strNotes}});
    ASSERT_EQ(first.nStatus, 0) << first.strStderr;
    EXPECT_EQ(first.strStdout, g_szBanner + "notes.txt -> "s + strTarget + "/notes.vxt\n" + g_szDetected + Done(1));
    EXPECT_EQ(first.strStderr, "");
    EXPECT_EQ(first.files.size(), 2u);   // no temporary file left
    const std::string strImage = first.files.at(c.strImage);
    EXPECT_NE(List(c.strImage, strImage).find(c.strVolume + ": " + c.strFs + "\n"), std::string::npos);
    std::string strVortex = ConvertedAlone("-iu -ov", g_strNotes);
    EXPECT_NE(List(c.strImage, strImage).find("DOCS/notes.vxt\t" + std::to_string(strVortex.size()) + "\t030000\tVortex\n"),
              std::string::npos) << List(c.strImage, strImage);
    EXPECT_EQ(ReadBack(c.strImage, strImage, c.strPart + "DOCS/notes.vxt"), ConvertedAlone("-iv -o8", strVortex));
    EXPECT_EQ(ReadBack(c.strImage, strImage, c.strPart + "OLD.VXT"), ConvertedAlone("-iv -o8", g_strOld));

    std::string strBefore = strImage;
    for (const size_t nLines : {400u, 3u})   // longer (several blocks), then shorter
    {
        std::string strText;
        for (size_t i = 0; i < nLines; ++i)
            strText += "Строка номер " + std::to_string(i) + "\n";
        const CRunResult again = RunSkrib("-iu -ov -d " + strTarget + " notes.txt",
                                          {{c.strImage, strBefore}, {"notes.txt", strText}});
        ASSERT_EQ(again.nStatus, 0) << again.strStderr;
        strBefore = again.files.at(c.strImage);
        strVortex = ConvertedAlone("-iu -ov", strText);
        EXPECT_EQ(ReadBack(c.strImage, strBefore, c.strPart + "DOCS/notes.vxt"), ConvertedAlone("-iv -o8", strVortex))
            << nLines;
        EXPECT_EQ(ReadBack(c.strImage, strBefore, c.strPart + "OLD.VXT"), ConvertedAlone("-iv -o8", g_strOld));
        EXPECT_NE(List(c.strImage, strBefore).find("DOCS/notes.vxt\t" + std::to_string(strVortex.size()) + "\t030000"),
                  std::string::npos) << List(c.strImage, strBefore);
    }
}

// A new directory two levels deep is made, and --load sets a new file's address; -n leaves a
// file that is there as it is.
TEST_P(DiskWriteTest, NestedDirectoryLoadAndNoClobber)
{
    const CFsCase& c = GetParam();
    const std::string strTarget = c.strImage + "::" + c.strPart + "A/B";
    const CRunResult first = RunSkrib("-iu -ov --load 1000 -d " + strTarget + " notes.txt",
                                      {{c.strImage, c.build()}, {"notes.txt", g_strNotes}});
    ASSERT_EQ(first.nStatus, 0) << first.strStderr;
    const std::string strImage = first.files.at(c.strImage);
    const std::string strList = List(c.strImage, strImage);
    EXPECT_NE(strList.find("\nA\t0\t000000\tdir\nA/B\t0\t000000\tdir\n"), std::string::npos) << strList;
    EXPECT_NE(strList.find("A/B/notes.vxt\t"), std::string::npos) << strList;
    EXPECT_NE(strList.find("\t001000\tVortex\n"), std::string::npos) << strList;

    const CRunResult kept = RunSkrib("-iu -ov -n -d " + strTarget + " notes.txt",
                                     {{c.strImage, strImage}, {"notes.txt", "другой текст\n"}});
    EXPECT_EQ(kept.nStatus, 0);
    EXPECT_EQ(kept.strStderr, "skrib: " + strTarget + "/notes.vxt: exists: left as it is (--no-clobber)\n");
    EXPECT_EQ(kept.files.at(c.strImage), strImage);
}

// The same image as input and as the folder of the outputs: it is read once at the start.
TEST_P(DiskWriteTest, InputFromTheSameImage)
{
    const CFsCase& c = GetParam();
    const CRunResult converted = RunSkrib("-iv -o8 -d " + c.strImage + "::" + c.strPart + "COPY "
                                          + c.strImage + "::" + c.strPart + "OLD.VXT",
                                          {{c.strImage, c.build()}});
    ASSERT_EQ(converted.nStatus, 0) << converted.strStderr;
    EXPECT_NE(List(c.strImage, converted.files.at(c.strImage)).find("COPY/OLD.txt\t"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Images, DiskWriteTest, testing::ValuesIn(g_FsCases),
                         [](const auto& info) { return std::string(info.param.szName); });

// A run that is refused leaves the image byte for byte, with its reasons and status 1.
struct CRefusedCase
{
    const char* szName;
    std::string strImage;         // the bytes of img.bkd
    std::string strArgs;
    CFileMap inputs;
    std::string strStderr;
    int nStatus;
};

void PrintTo(const CRefusedCase& c, std::ostream* os) { *os << c.szName; }

std::string FullMkDos()
{
    CMkDosImage image(30);
    image.AddFile("BIG.BIN", std::string(9 * 512, 'z'), 01000);
    return image.Bytes();
}

// MK-DOS records from 0o500 up to the first data block (block 2): 29 of them.
std::string FullCatalog()
{
    CMkDosImage image(100);
    image.SetFirstDataBlock(2);
    for (int i = 0; i < 28; ++i)
        image.AddFile("F" + std::to_string(i), "x", 01000);
    return image.Bytes();
}

std::string Lines(size_t n)
{
    std::string str;
    for (size_t i = 0; i < n; ++i)
        str += "строка " + std::to_string(i) + " текста, которому на диске нет места\n";
    return str;
}

const char g_szLeft[] = "skrib: img.bkd: not written: a file of the run did not go in; the image is left as it was\n";

std::vector<CRefusedCase> RefusedCases()
{
    return {
        {"NoRoom", FullMkDos(), "-iu -ov -d img.bkd:: notes.txt", {{"notes.txt", Lines(100)}},
         "skrib: img.bkd: no room for notes.vxt (512 bytes free in one run, "
         + std::to_string(ConvertedAlone("-iu -ov", Lines(100)).size()).insert(1, ",") + " needed)\n", 1},
        {"CatalogFull", FullCatalog(), "-iu -ov -d img.bkd:: notes.txt", {{"notes.txt", g_strNotes}},
         "skrib: img.bkd: no room in the catalog for notes.vxt (all 29 records in use)\n", 1},
        // The first of two names that become one 8.3 name goes in; the second cannot, so the
        // image is not written at all.
        {"ClashAfterCuttingTo8Dot3", AndosWithOld(), "-iu -ov -d img.bkd:: longname1.txt longname2.txt",
         {{"longname1.txt", g_strNotes}, {"longname2.txt", g_strNotes + "ещё\n"}},
         "skrib: img.bkd: longname2.vxt becomes longname.vxt, the name longname1.vxt took in this run\n"s + g_szLeft, 1},
        {"LetterTheBKSetLacks", MkDosWithOld(), "-iu -ov -d img.bkd::DOCS café.txt", {{"café.txt", "a\n"}},
         "skrib: img.bkd::DOCS/café.vxt: the BK character set has no 'é' for a name on the disk\n", 1},
        {"NotAnImage", "plain text, no catalog\n", "-iu -ov -d img.bkd:: notes.txt", {{"notes.txt", "a\n"}},
         "skrib: img.bkd: not a BK disk image (no MK-DOS, CSIDOS or ANDOS catalog found)\n", 1},
        {"HardDiskWithoutPartition", HardDiskWithOld(), "-iu -ov -d img.bkd::DOCS notes.txt", {{"notes.txt", "a\n"}},
         "skrib: img.bkd: a hard-disk image needs a partition number: IMAGE::N/DIR (N as --list shows IMAGE#N)\n"
         "skrib: nothing converted; see 'skrib --help'\n", 2},
        {"HardDiskRootWithoutPartition", HardDiskWithOld(), "-iu -ov -d img.bkd:: notes.txt", {{"notes.txt", "a\n"}},
         "skrib: img.bkd: a hard-disk image needs a partition number: IMAGE::N/DIR (N as --list shows IMAGE#N)\n"
         "skrib: nothing converted; see 'skrib --help'\n", 2},
        {"NoSuchPartition", HardDiskWithOld(), "-iu -ov -d img.bkd::7/DOCS notes.txt", {{"notes.txt", "a\n"}},
         "skrib: img.bkd: no volume #7 in the image\n", 1},
        {"BasicAscSet", MkDosWithOld(), "-iu -ob -d img.bkd:: notes.txt", {{"notes.txt", "a\n"}},
         "skrib: -d IMAGE::DIR: BASIC ASC output is a set of tape files; no disk holds one\n"
         "skrib: nothing converted; see 'skrib --help'\n", 2},
        {"StandardOutput", MkDosWithOld(), "-iu -ov -c -d img.bkd:: notes.txt", {{"notes.txt", "a\n"}},
         "skrib: -d cannot go with -c or -\nskrib: nothing converted; see 'skrib --help'\n", 2},
        {"InPlace", MkDosWithOld(), "-iu -ov --in-place -d img.bkd:: notes.txt", {{"notes.txt", "a\n"}},
         "skrib: --in-place cannot go with -c, - or -d\nskrib: nothing converted; see 'skrib --help'\n", 2},
        {"LoadNotOctal", MkDosWithOld(), "-iu -ov --load 1009 -d img.bkd:: notes.txt", {{"notes.txt", "a\n"}},
         "skrib: --load: '1009' is not an octal address 0..177777\nskrib: nothing converted; see 'skrib --help'\n", 2},
        {"LoadWithoutImage", MkDosWithOld(), "-iu -ov --load 1000 notes.txt", {{"notes.txt", "a\n"}},
         "skrib: --load goes with -d IMAGE::DIR\nskrib: nothing converted; see 'skrib --help'\n", 2},
        // A mistyped image name is no new folder "img.bdk::DOCS".
        {"MistypedImage", MkDosWithOld(), "-iu -ov -d img.bdk::DOCS notes.txt", {{"notes.txt", "a\n"}},
         "skrib: -d img.bdk::DOCS: no disk image of that name\nskrib: nothing converted; see 'skrib --help'\n", 2},
        {"UpStepInTheFolder", MkDosWithOld(), "-iu -ov -d img.bkd::A/.. notes.txt", {{"notes.txt", "a\n"}},
         "skrib: img.bkd::A/..: a folder inside an image cannot step up with '..'\n"
         "skrib: nothing converted; see 'skrib --help'\n", 2},
        // Two inputs of one name in different folders: one output name in the image.
        {"SameOutputTwice", MkDosWithOld(), "-iu -ov -d img.bkd:: a/notes.txt b/notes.txt",
         {{"a/notes.txt", g_strNotes}, {"b/notes.txt", g_strNotes + "ещё\n"}},
         "skrib: img.bkd::notes.vxt: was already written in this run\n"s + g_szLeft, 1},
    };
}

class DiskWriteRefusedTest : public testing::TestWithParam<CRefusedCase> {};

TEST_P(DiskWriteRefusedTest, ImageStaysByteForByte)
{
    const CRefusedCase& c = GetParam();
    CFileMap inputs = c.inputs;
    inputs["img.bkd"] = c.strImage;
    const CRunResult result = RunSkrib(c.strArgs, inputs);
    EXPECT_EQ(result.nStatus, c.nStatus);
    EXPECT_EQ(result.strStderr, c.strStderr);
    EXPECT_EQ(result.files, inputs);   // the image as it was, and no temporary file
}

INSTANTIATE_TEST_SUITE_P(Refusals, DiskWriteRefusedTest, testing::ValuesIn(RefusedCases()),
                         [](const auto& info) { return std::string(info.param.szName); });

// A Russian name goes onto the disk in the BK's KOI-8 and lists in UTF-8 again.
TEST(DiskWrite, RussianNameStaysRussian)
{
    const CRunResult result = RunSkrib("-iu -ov -d img.bkd::ТЕКСТЫ письмо.txt",
                                       {{"img.bkd", MkDosWithOld()}, {"письмо.txt", g_strNotes}});
    ASSERT_EQ(result.nStatus, 0) << result.strStderr;
    EXPECT_EQ(result.strStdout, g_szBanner + "письмо.txt -> img.bkd::ТЕКСТЫ/письмо.vxt\n"s + g_szDetected + Done(1));
    const std::string strImage = result.files.at("img.bkd");
    EXPECT_NE(List("img.bkd", strImage).find("ТЕКСТЫ/письмо.vxt\t"), std::string::npos);
    EXPECT_NE(strImage.find("\xd0\xc9\xd3\xd8\xcd\xcf.vxt"), std::string::npos);   // письмо in KOI-8
    EXPECT_EQ(ReadBack("img.bkd", strImage, "ТЕКСТЫ/письмо.vxt"),
              ConvertedAlone("-iv -o8", ConvertedAlone("-iu -ov", g_strNotes)));
}

// --mkimage makes an empty image of each file system; a text then goes in and lists.
struct CMakeCase
{
    const char* szFs;
    std::string strHeading;
};

void PrintTo(const CMakeCase& c, std::ostream* os) { *os << c.szFs; }

class DiskMakeImageTest : public testing::TestWithParam<CMakeCase> {};

TEST_P(DiskMakeImageTest, MakeThenWriteThenList)
{
    const CMakeCase& c = GetParam();
    const CRunResult made = RunSkrib("--mkimage "s + c.szFs + " new.bkd", {});
    ASSERT_EQ(made.nStatus, 0) << made.strStderr;
    EXPECT_EQ(made.strStdout + made.strStderr, "");
    EXPECT_EQ(made.files.at("new.bkd").size(), 800u * 1024);
    EXPECT_EQ(List("new.bkd", made.files.at("new.bkd")), "new.bkd: " + c.strHeading + "\n");
    const CRunResult written = RunAfter("-iu -ov -d new.bkd::DOCS notes.txt", made.files, {{"notes.txt", g_strNotes}});
    ASSERT_EQ(written.nStatus, 0) << written.strStderr;
    const std::string strVortex = ConvertedAlone("-iu -ov", g_strNotes);
    EXPECT_EQ(List("new.bkd", written.files.at("new.bkd")),
              "new.bkd: " + c.strHeading + "\nDOCS\t0\t000000\tdir\nDOCS/notes.vxt\t"
              + std::to_string(strVortex.size()) + "\t030000\tVortex\n");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, DiskMakeImageTest,
                         testing::Values(CMakeCase{"mkdos", "MK-DOS"}, CMakeCase{"csidos", "CSIDOS"},
                                         CMakeCase{"andos", "ANDOS"}),
                         [](const auto& info) { return std::string(info.param.szFs); });

TEST(DiskMakeImage, SizeAndBootBlock)
{
    const std::string strBoot = "\xa0\x00\x01\x02 boot"s;
    const CRunResult made = RunSkrib("--mkimage csidos --size 400 --boot boot.bin new.bkd", {{"boot.bin", strBoot}});
    ASSERT_EQ(made.nStatus, 0) << made.strStderr;
    EXPECT_EQ(made.files.at("new.bkd").size(), 400u * 1024);
    EXPECT_EQ(made.files.at("new.bkd").substr(0, strBoot.size()), strBoot);
    // The size may also stand between the file system and the name.
    const CRunResult sized = RunSkrib("--mkimage andos 400 new.bkd", {});
    ASSERT_EQ(sized.nStatus, 0) << sized.strStderr;
    EXPECT_EQ(sized.files.at("new.bkd").size(), 400u * 1024);
    EXPECT_EQ(sized.files.count("400"), 0u);
}

struct CMakeRefusedCase
{
    const char* szName;
    std::string strArgs;
    std::string strStderr;
    int nStatus;
};

void PrintTo(const CMakeRefusedCase& c, std::ostream* os) { *os << c.szName; }

const CMakeRefusedCase g_MakeRefused[] =
{
    {"ExistingFileIsNotOverwritten", "--mkimage mkdos old.bkd",
     "skrib: old.bkd: exists: an image is not made over a file\n", 1},
    {"UnknownFileSystem", "--mkimage rt11 new.bkd",
     "skrib: --mkimage: the file system is mkdos, csidos or andos\nskrib: nothing converted; see 'skrib --help'\n", 2},
    {"TwoNames", "--mkimage mkdos a.bkd b.bkd",
     "skrib: --mkimage makes one image: give its name, once\nskrib: nothing converted; see 'skrib --help'\n", 2},
    {"SizeWithoutMkimage", "--size 400 old.bkd",
     "skrib: --size and --boot go with --mkimage\nskrib: nothing converted; see 'skrib --help'\n", 2},
    {"SizeNotANumber", "--mkimage mkdos --size 8x0 new.bkd",
     "skrib: --size: '8x0' is not a size in KB\nskrib: nothing converted; see 'skrib --help'\n", 2},
    {"TwoSizes", "--mkimage mkdos 400 --size 400 new.bkd",
     "skrib: --mkimage: the size is given twice (400 and --size)\nskrib: nothing converted; see 'skrib --help'\n", 2},
    {"MissingBootFile", "--mkimage mkdos --boot nothere.bin new.bkd",
     "skrib: nothere.bin: No such file or directory\n", 1},
};

class DiskMakeRefusedTest : public testing::TestWithParam<CMakeRefusedCase> {};

TEST_P(DiskMakeRefusedTest, MakesNothing)
{
    const CMakeRefusedCase& c = GetParam();
    const CRunResult result = RunSkrib(c.strArgs, {{"old.bkd", "keep me"}});
    EXPECT_EQ(result.nStatus, c.nStatus);
    EXPECT_EQ(result.strStderr, c.strStderr);
    EXPECT_EQ(result.files, (CFileMap{{"old.bkd", "keep me"}}));
}

INSTANTIATE_TEST_SUITE_P(Refusals, DiskMakeRefusedTest, testing::ValuesIn(g_MakeRefused),
                         [](const auto& info) { return std::string(info.param.szName); });

// The image keeps its permission bits when it is written over.
TEST(DiskWrite, ImageKeepsItsMode)
{
    const CRunResult result = RunSkrib("-iu -ov -d img.bkd:: notes.txt",
                                       {{"img.bkd", MkDosWithOld()}, {"notes.txt", g_strNotes}}, "chmod 640 img.bkd");
    ASSERT_EQ(result.nStatus, 0) << result.strStderr;
    EXPECT_EQ(result.modes.at("img.bkd"), 0640u);
}

// mtools, an independent reader of FAT disks, finds the file written on an ANDOS disk.
TEST(DiskWrite, AndosReadByMtools)
{
    if (std::system("command -v mtype >/dev/null 2>&1 && command -v mdir >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "mtools is not installed";
    CScratchDir scratch;
    const fs::path dir = scratch.m_strPath;
    WriteFileBytes(dir / "img.bkd", AndosWithOld());
    WriteFileBytes(dir / "notes.txt", g_strNotes);
    const std::string strCd = "cd '" + dir.string() + "' && ";
    ASSERT_EQ(std::system((strCd + "'" SKRIB_BINARY "' -q -iu -ov -d img.bkd::DOCS notes.txt").c_str()), 0);
    ASSERT_EQ(std::system((strCd + "MTOOLS_SKIP_CHECK=1 mtype -i img.bkd ::/DOCS/NOTES.VXT > m.vxt 2>m.err"
                                   " && MTOOLS_SKIP_CHECK=1 mdir -i img.bkd ::/DOCS > m.dir 2>>m.err").c_str()), 0)
        << ReadFileBytes(dir / "m.err");
    EXPECT_EQ(ReadFileBytes(dir / "m.vxt"), ConvertedAlone("-iu -ov", g_strNotes));
    EXPECT_NE(ReadFileBytes(dir / "m.dir").find("notes    vxt"), std::string::npos) << ReadFileBytes(dir / "m.dir");
}

// A run stopped by a signal while it converts leaves the old image and no temporary file.
TEST(DiskWrite, InterruptedRunLeavesTheImage)
{
    for (const int nSignal : {SIGINT, SIGTERM})
    {
        CScratchDir scratch;
        const fs::path dir = scratch.m_strPath;
        const std::string strImage = MkDosWithOld();
        WriteFileBytes(dir / "img.bkd", strImage);
        std::string strBig;
        while (strBig.size() < (48u << 20))
            strBig += "съешь же ещё этих мягких французских булок, да выпей чаю\n";
        WriteFileBytes(dir / "big.txt", strBig);
        const pid_t pid = StartSkribQuietly(dir, {"-iu", "-ov", "-d", "img.bkd::", "big.txt"});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        kill(pid, nSignal);
        int nStatus = 0;
        waitpid(pid, &nStatus, 0);
        EXPECT_TRUE(WIFSIGNALED(nStatus)) << "the run ended before the signal came: " << nStatus;
        EXPECT_EQ(ReadFileBytes(dir / "img.bkd"), strImage);
        size_t nFiles = 0;
        for (const auto& entry : fs::directory_iterator(dir))
            nFiles += entry.path().filename() != "img.bkd" && entry.path().filename() != "big.txt";
        EXPECT_EQ(nFiles, 0u) << "a temporary file was left";
    }
}
} // namespace
