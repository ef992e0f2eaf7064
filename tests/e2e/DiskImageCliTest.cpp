// tests/e2e/DiskImageCliTest.cpp: --list of BK disk images, and the texts inside them converted
// through IMAGE::PATH arguments, on synthetic images of each file system.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/CliHarness.h"
#include "support/DiskImages.h"

using namespace std::string_literals;

namespace {
// A Vortex text, an Edasp text, plain BK text and a program: one of each kind.
const std::string g_strVortex = "\xf7\xe9\xee\xe3\xe8\xe5\xf3\xf4\xe5\xf2\x01" "a\x02" "b\x00" "c\x01" "d\n"s;
// The literal is cut after \x02 because the "c" that follows is a hex digit and would join the
// escape.
const std::string g_strEdasp = "ab\x07\x02" "cd e\nfg\x03" "hi j\n\x04" "k l\n"s;
// 21 bytes of text and 20 zero bytes, 41 in all. The zeros count in the listed size, and the file
// must still be told as text.
const std::string g_strText = "LINK PR,PR1\r\nSBT PR\r\n"s + std::string(20, '\0');
// The s suffix keeps all ten bytes; as a plain C string this would end at its first byte and be
// empty.
const std::string g_strData = "\x00\x10\x37\x12\xff\x01\x02\x03\x04\x05"s;

// n counts the files taken from inside the image, not the arguments: one "games.bkd::" gives
// Done(5), and a mask that matches nothing gives Done(0).
std::string Done(int n) { return "Готово, обработано " + std::to_string(n) + " файлов.\n"; }

// An MK-DOS floppy: texts in the root and in nested directories, a name holding '/', a file
// over 64 KiB, a deleted and a bad entry.
std::string MkDosFloppy()
{
    // The size is in 512-byte blocks. Entries are listed in the order they are added here, so
    // moving a line changes the expected text of the catalog, conversion and detection tests.
    CMkDosImage image(400);
    // AddDir returns the number that later calls take as their parent, so a directory has to be
    // added before what it holds.
    const uint8_t nDocs = image.AddDir("DOCS");
    const uint8_t nOld = image.AddDir("OLD", nDocs);
    image.AddFile("TOLKIEN.VXT", g_strVortex, 030000);
    image.AddFile("README.VXT", g_strVortex, 030000, nDocs);
    image.AddFile("NOTES.EDP", g_strEdasp, 01000, nOld);
    image.AddFile("A/B.TXT", g_strText, 01000);
    image.AddFile("GAME.BIN", g_strData, 01000);
    // AddFile returns the record's index, which Delete needs. The record is made whole first, so a
    // reader that ignored the deletion would show a valid Vortex text.
    const size_t nGone = image.AddFile("GONE.VXT", g_strVortex, 030000);
    image.Delete(nGone);
    image.AddBad("BAD", 2);
    // 70000 is 4464 more than 65536, so a reader that went by a 16-bit length alone would list
    // 4464 bytes. The file takes 137 blocks: 136 full ones and 368 bytes.
    image.AddFile("BIG.TXT", std::string(70000, 'x'), 01000);
    return image.Bytes();
}

// What the tool makes of bytes read as the named mode: the reference for a file inside an image.
std::string ConvertedAlone(const std::string& strArgs, const std::string& strBytes)
{
    // The -c output goes through the shell into a file, so it comes back in the same map as other
    // outputs. strArgs must therefore be fit for a command line, and the exit status is not looked
    // at.
    const CRunResult result = RunSkrib(strArgs + " -c in.dat > out.dat", {{"in.dat", strBytes}});
    const auto it = result.files.find("out.dat");
    // A run that failed and a text that converts to nothing both give "", so a test that relies on
    // this reference may have to check that it is not empty.
    return it == result.files.end() ? "" : it->second;
}

TEST(DiskImageList, MkDosCatalogWithKinds)
{
    const CRunResult result = RunSkrib("--list games.bkd", {{"games.bkd", MkDosFloppy()}});
    EXPECT_EQ(result.nStatus, 0);
    // Each line holds the path, the size, the load address as six octal digits and the kind, with
    // tabs between. The slash inside A/B.TXT is written %2F, since a plain one would read as a
    // directory. The deleted and the bad entry have no line.
    EXPECT_EQ(result.strStdout,
              "games.bkd: MK-DOS\n"
              "DOCS\t0\t000000\tdir\n"
              "DOCS/OLD\t0\t000000\tdir\n"
              "TOLKIEN.VXT\t" + std::to_string(g_strVortex.size()) + "\t030000\tVortex\n"
              "DOCS/README.VXT\t" + std::to_string(g_strVortex.size()) + "\t030000\tVortex\n"
              "DOCS/OLD/NOTES.EDP\t" + std::to_string(g_strEdasp.size()) + "\t001000\tEdasp\n"
              "A%2FB.TXT\t" + std::to_string(g_strText.size()) + "\t001000\ttext\n"
              "GAME.BIN\t" + std::to_string(g_strData.size()) + "\t001000\tdata\n"
              "BIG.TXT\t70000\t001000\ttext\n");
    // Skipping the deleted and the bad entry is no cause for a warning.
    EXPECT_EQ(result.strStderr, "");
}

TEST(DiskImageList, CsidosAndAndosCatalogs)
{
    CCsidosImage csidos(40);
    const uint8_t nDir = csidos.AddDir("TEXTS");
    // Here and in ANDOS the name and the extension are given apart; the listing joins them with a
    // dot.
    csidos.AddFile("STORY", "VXT", g_strVortex, 030000, nDir);
    // 64 blocks, in clusters of 4 blocks (2048 bytes).
    CAndosImage andos(64, 4);
    const int nSub = andos.AddDir("SUB");
    andos.AddFile("LETTER", "TXT", g_strText, 01000, nSub);
    // Two images in one run: the headings follow the order of the arguments, and each catalog
    // stands under its own.
    const CRunResult result = RunSkrib("--list c.bkd a.bkd", {{"c.bkd", csidos.Bytes()}, {"a.bkd", andos.Bytes()}});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strStdout,
              "c.bkd: CSIDOS\n"
              "TEXTS\t0\t000000\tdir\n"
              "TEXTS/STORY.VXT\t" + std::to_string(g_strVortex.size()) + "\t030000\tVortex\n"
              "a.bkd: ANDOS\n"
              "SUB\t0\t000000\tdir\n"
              "SUB/LETTER.TXT\t" + std::to_string(g_strText.size()) + "\t001000\ttext\n");
}

// A hard disk: a heading per partition, IMAGE#N.
std::string TwoPartitionDisk()
{
    // The partitions hold different files in different formats, so a test that reads the wrong one
    // cannot pass by chance.
    CAndosImage first(64, 4);
    first.AddFile("ONE", "VXT", g_strVortex, 030000);
    CAndosImage second(64, 4);
    second.AddFile("TWO", "EDP", g_strEdasp, 01000);
    CHdiImage hdi(4, 2, 32);
    // The first argument is not the number the tool shows: the partitions added at 1 and 4 are
    // listed as #0 and #1, by their order.
    hdi.AddPartition(1, 64, first.Bytes());
    hdi.AddPartition(4, 64, second.Bytes());
    return hdi.Bytes();
}

TEST(DiskImageList, HardDiskPartitions)
{
    const CRunResult result = RunSkrib("--list mb.hdi", {{"mb.hdi", TwoPartitionDisk()}});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.strStdout,
              "mb.hdi#0: ANDOS\n"
              "ONE.VXT\t" + std::to_string(g_strVortex.size()) + "\t030000\tVortex\n"
              "mb.hdi#1: ANDOS\n"
              "TWO.EDP\t" + std::to_string(g_strEdasp.size()) + "\t001000\tEdasp\n");
}

// Both streams are compared whole. A damaged image can still give status 0: the truncated one
// lists its files and puts the complaint on standard error.
struct CBadImageCase
{
    const char* szName;
    std::string strBytes;
    std::string strStdout;
    std::string strStderr;
    int nStatus;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Without it a failure would print the case as raw bytes.
void PrintTo(const CBadImageCase& c, std::ostream* os) { *os << c.szName; }

// FIRST.VXT fits in block 20, so LONG.TXT starts at block 21 and keeps 100 of its 3000 bytes. The
// listing still says 3000, the size the catalog records, and those 100 bytes are enough to call it
// text.
std::string TruncatedFloppy()
{
    CMkDosImage image(400);
    image.AddFile("FIRST.VXT", g_strVortex, 030000);
    image.AddFile("LONG.TXT", std::string(3000, 'y'), 01000);
    image.SetImageSize(21 * 512 + 100);   // the second file's blocks cut after 100 bytes
    return image.Bytes();
}

// TruncatedFloppy runs while this table is initialised and reads g_strVortex, so the table has to
// stay below the texts. An empty file must get the same message as one without a catalog.
const CBadImageCase g_BadImages[] =
{
    {"NotAnImage", "just some text\n", "",
     "skrib: x.bkd: not a BK disk image (no MK-DOS, CSIDOS or ANDOS catalog found)\n", 1},
    {"EmptyFile", "", "",
     "skrib: x.bkd: not a BK disk image (no MK-DOS, CSIDOS or ANDOS catalog found)\n", 1},
    {"TruncatedListsWhatItHolds", TruncatedFloppy(),
     "x.bkd: MK-DOS\nFIRST.VXT\t" + std::to_string(g_strVortex.size()) + "\t030000\tVortex\nLONG.TXT\t3000\t001000\ttext\n",
     "skrib: x.bkd::LONG.TXT: points past the end of the image\n", 0},
};

class DiskImageBadTest : public testing::TestWithParam<CBadImageCase> {};

TEST_P(DiskImageBadTest, SaysWhatItHolds)
{
    const CBadImageCase& c = GetParam();
    // The name is fixed because the expected messages contain it.
    const CRunResult result = RunSkrib("--list x.bkd", {{"x.bkd", c.strBytes}});
    EXPECT_EQ(result.nStatus, c.nStatus);
    EXPECT_EQ(result.strStdout, c.strStdout);
    EXPECT_EQ(result.strStderr, c.strStderr);
}

INSTANTIATE_TEST_SUITE_P(Images, DiskImageBadTest, testing::ValuesIn(g_BadImages),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(DiskImageList, MissingImageIsNamed)
{
    const CRunResult result = RunSkrib("--list nothere.bkd", {});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strStdout, "");
    // Looks for the name alone, so the wording around it may change without breaking the test.
    EXPECT_NE(result.strStderr.find("nothere.bkd"), std::string::npos);
}

// IMAGE:: alone converts every text (Vortex, Edasp, plain) into a folder named after the image,
// mirroring its directories; each output is what the same bytes give converted alone under -ia.
TEST(DiskImageConvert, EveryTextIntoTheImagesFolder)
{
    // Kept in a variable so that the bytes given to the run can be compared with those left after
    // it.
    const std::string strImage = MkDosFloppy();
    const CRunResult result = RunSkrib("-ia -o8 --unix disks/games.bkd::", {{"disks/games.bkd", strImage}});
    EXPECT_EQ(result.nStatus, 0);
    // GAME.BIN is data and is passed over without a line, which leaves five files. The extensions
    // .VXT and .EDP give way to .txt, while a .TXT name gains a second one, so its output differs
    // from its input name. The folder is made beside the image, in disks/.
    EXPECT_EQ(result.strStdout,
              "Преобразование Авто -> Unicode UTF-8\n"
              "disks/games.bkd::TOLKIEN.VXT -> disks/games/TOLKIEN.txt\n"
              "Автоопределение кодировки: KOI8R, преобразование будет из: Vortex\n"
              "disks/games.bkd::DOCS/README.VXT -> disks/games/DOCS/README.txt\n"
              "Автоопределение кодировки: KOI8R, преобразование будет из: Vortex\n"
              "disks/games.bkd::DOCS/OLD/NOTES.EDP -> disks/games/DOCS/OLD/NOTES.txt\n"
              "Автоопределение кодировки: KOI8R, преобразование будет из: Edasp\n"
              "disks/games.bkd::A%2FB.TXT -> disks/games/A%2FB.TXT.txt\n"
              "Автоопределение кодировки: OEM CP-866, преобразование будет из: OEM CP-866\n"
              "disks/games.bkd::BIG.TXT -> disks/games/BIG.TXT.txt\n"
              "Автоопределение кодировки: OEM CP-866, преобразование будет из: OEM CP-866\n"
              + Done(5));
    const std::string strVortexOut = ConvertedAlone("-iv -o8 --unix", g_strVortex);
    // ConvertedAlone gives "" on failure; without this check, two empty results would compare
    // equal below.
    EXPECT_FALSE(strVortexOut.empty());
    // The reference is made with -iv while the run used -ia, so this also shows that detection
    // chose Vortex. If the output is missing, at() throws and the test fails here.
    EXPECT_EQ(result.files.at("disks/games/TOLKIEN.txt"), strVortexOut);
    EXPECT_EQ(result.files.at("disks/games/DOCS/README.txt"), strVortexOut);
    EXPECT_EQ(result.files.at("disks/games/DOCS/OLD/NOTES.txt"), ConvertedAlone("-ie -o8 --unix", g_strEdasp));
    EXPECT_EQ(result.files.at("disks/games/A%2FB.TXT.txt"), ConvertedAlone("-ia -o8 --unix", g_strText));
    EXPECT_EQ(result.files.at("disks/games/BIG.TXT.txt"), std::string(70000, 'x'));
    EXPECT_EQ(result.files.at("disks/games.bkd"), strImage);   // the image is only read
    // Five outputs and the image: an extra file, such as one made from the deleted entry, would
    // raise the count.
    EXPECT_EQ(result.files.size(), 6u);
}

struct CImageArgCase
{
    const char* szName;
    std::string strArgs;
    // An empty string means that standard output is not compared.
    std::string strStdout;        // after the banner
    CFileMap outputs;             // besides the image
    int nStatus;
};

void PrintTo(const CImageArgCase& c, std::ostream* os) { *os << c.szName; }

// A function and not a table, because the expected bytes come from runs of the tool. GoogleTest
// calls it while it registers the tests, so both runs take place at each start of the test
// program, whichever tests are selected.
std::vector<CImageArgCase> ImageArgCases()
{
    const std::string strVortexUtf8 = ConvertedAlone("-iv -o8 --unix", g_strVortex);
    const std::string strEdaspVortex = ConvertedAlone("-ie -ov", g_strEdasp);
    return {
        {"MaskInRoot", "-iv -o8 --unix g.bkd::*.VXT",
         "g.bkd::TOLKIEN.VXT -> g/TOLKIEN.txt\n" + Done(1), {{"g/TOLKIEN.txt", strVortexUtf8}}, 0},
        {"MaskInDirectory", "-iv -o8 --unix 'g.bkd::DOCS/*'",
         "g.bkd::DOCS/README.VXT -> g/DOCS/README.txt\n" + Done(1), {{"g/DOCS/README.txt", strVortexUtf8}}, 0},
        {"OnePathToEdaspOutput", "-ie -ov g.bkd::DOCS/OLD/NOTES.EDP",
         "g.bkd::DOCS/OLD/NOTES.EDP -> g/DOCS/OLD/NOTES.vxt\n" + Done(1), {{"g/DOCS/OLD/NOTES.vxt", strEdaspVortex}}, 0},
        {"MaskMatchingNothing", "-iv -o8 --exit-code 'g.bkd::*.XYZ'",
         "Файл(ы) 'g.bkd::*.XYZ' не найден(ы)\n" + Done(0), {}, 1},
        {"ToStandardOutput", "-iv -o8 --unix -c g.bkd::TOLKIEN.VXT > out.txt",
         "", {{"out.txt", strVortexUtf8}}, 0},
    };
}

class DiskImageArgTest : public testing::TestWithParam<CImageArgCase> {};

TEST_P(DiskImageArgTest, ConvertsWhatThePathNames)
{
    const CImageArgCase& c = GetParam();
    const std::string strImage = MkDosFloppy();
    const CRunResult result = RunSkrib(c.strArgs, {{"g.bkd", strImage}});
    EXPECT_EQ(result.nStatus, c.nStatus);
    // Empty for ToStandardOutput, where the shell sends the text to out.txt; the file map below
    // checks it there.
    if (!c.strStdout.empty())
    {
        // Cuts off the banner line. If there is no line end, find gives npos, npos + 1 wraps to 0
        // and the whole output is compared.
        EXPECT_EQ(result.strStdout.substr(result.strStdout.find('\n') + 1), c.strStdout);
    }
    // The maps are compared whole, so a missing output, an unexpected file and a changed image
    // each fail the test.
    CFileMap expected = c.outputs;
    expected["g.bkd"] = strImage;
    EXPECT_EQ(result.files, expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, DiskImageArgTest, testing::ValuesIn(ImageArgCases()),
                         [](const auto& info) { return std::string(info.param.szName); });

TEST(DiskImageConvert, HardDiskPathStartsWithThePartition)
{
    const CRunResult result = RunSkrib("-ia -ow mb.hdi::1/TWO.EDP", {{"mb.hdi", TwoPartitionDisk()}});
    EXPECT_EQ(result.nStatus, 0);
    // A search and not an exact match, since the banner, the detection line and the count are
    // printed too. The partition number is the first step of the path and becomes a folder of the
    // output.
    EXPECT_NE(result.strStdout.find("mb.hdi::1/TWO.EDP -> mb/1/TWO.txt\n"), std::string::npos);
    EXPECT_EQ(result.files.at("mb/1/TWO.txt"), ConvertedAlone("-ie -ow", g_strEdasp));
}

TEST(DiskImageConvert, NotAnImageFails)
{
    const CRunResult result = RunSkrib("-ia -o8 --exit-code x.bkd::", {{"x.bkd", "plain text\n"}});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strStderr, "skrib: x.bkd: not a BK disk image (no MK-DOS, CSIDOS or ANDOS catalog found)\n");
    // The input alone is left: no folder x was made for an image that could not be read.
    EXPECT_EQ(result.files.size(), 1u);
}

TEST(DiskImageConvert, BasicAscSetCannotComeFromAnImage)
{
    const CRunResult result = RunSkrib("-ib -o8 --exit-code g.bkd::TOLKIEN.VXT", {{"g.bkd", MkDosFloppy()}});
    EXPECT_EQ(result.nStatus, 1);
    EXPECT_EQ(result.strStderr, "skrib: g.bkd::TOLKIEN.VXT: a BASIC ASC set is a header file and chunk files:"
                                " it cannot be read from a disk image\n");
    // The refusal comes before any output is written, so the map holds just the image.
    EXPECT_EQ(result.files.size(), 1u);
}

// A name ".." inside an image is written %2E%2E: an output never leaves the image's folder.
TEST(DiskImageConvert, DotDotNameStaysInTheFolder)
{
    CMkDosImage image(40);
    image.AddFile("..", g_strVortex, 030000);
    // The quotes keep the shell from expanding the mask. It matches the entry "..", which must be
    // treated as a plain file name and not as a step up.
    const CRunResult result = RunSkrib("-iv -o8 --unix 'g.bkd::*'", {{"g.bkd", image.Bytes()}});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.files.count("g/%2E%2E.txt"), 1u) << result.strStdout;
    // The image and the one escaped output, nothing else.
    EXPECT_EQ(result.files.size(), 2u);
}

// A file argument that names an existing file is that file, even with :: in its name.
TEST(DiskImageConvert, ExistingFileWithColonsIsAFile)
{
    // Both readings are possible here: "a" is a real MK-DOS image, so "b" could be a path inside
    // it. The existing file must win.
    const CRunResult result = RunSkrib("-iv -o8 --unix 'a::b'", {{"a::b", g_strVortex}, {"a", MkDosFloppy()}});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.files.count("a::b.txt"), 1u) << result.strStdout;
}
} // namespace

namespace {
// --detect names each text inside an image like a file.
TEST(DiskImageDetect, NamesEachTextInside)
{
    const CRunResult result = RunSkrib("--detect g.bkd::", {{"g.bkd", MkDosFloppy()}});
    EXPECT_EQ(result.nStatus, 0);
    // Data and directories get no line, and there is no banner or count. BIG.TXT is named ASCII
    // here although -ia converts it as CP-866; A/B.TXT, with its zero bytes, is named CP866.
    EXPECT_EQ(result.strStdout,
              "g.bkd::TOLKIEN.VXT: BK-VORTEX\n"
              "g.bkd::DOCS/README.VXT: BK-VORTEX\n"
              "g.bkd::DOCS/OLD/NOTES.EDP: BK-EDASP\n"
              "g.bkd::A%2FB.TXT: CP866\n"
              "g.bkd::BIG.TXT: ASCII\n");   // 70000 x
}
} // namespace

namespace {
// Under -d DIR the outputs of an image's files go below DIR, mirroring the image's directories;
// with --keep-name they keep the names they have inside the image.
TEST(DiskImageConvert, OutputDirectoryHoldsTheMirror)
{
    const std::string strVortexUtf8 = ConvertedAlone("-iv -o8 --unix", g_strVortex);
    const CRunResult result = RunSkrib("-iv -o8 --unix -d out 'g.bkd::DOCS/*'", {{"g.bkd", MkDosFloppy()}});
    EXPECT_EQ(result.nStatus, 0);
    // With -d the folder named after the image falls away: out/DOCS/README.txt and not
    // out/g/DOCS/README.txt.
    EXPECT_NE(result.strStdout.find("g.bkd::DOCS/README.VXT -> out/DOCS/README.txt\n"), std::string::npos)
        << result.strStdout;
    EXPECT_EQ(result.files.at("out/DOCS/README.txt"), strVortexUtf8);
    EXPECT_EQ(result.files.size(), 2u);
    const CRunResult kept = RunSkrib("-iv -o8 --unix -d out --keep-name g.bkd::TOLKIEN.VXT", {{"g.bkd", MkDosFloppy()}});
    EXPECT_EQ(kept.nStatus, 0);
    // --keep-name also keeps the .VXT extension, although the file now holds UTF-8 text.
    EXPECT_EQ(kept.files.at("out/TOLKIEN.VXT"), strVortexUtf8);
}
} // namespace

namespace {
// An image in a folder whose name holds "::" is found past it.
TEST(DiskImageConvert, FolderNameWithColons)
{
    // A split at the first "::" would look for an image named "x". The output shows that the
    // second one was taken, and that the folder g is made beside the image.
    const CRunResult result = RunSkrib("-iv -o8 --unix 'x::y/g.bkd::TOLKIEN.VXT'", {{"x::y/g.bkd", MkDosFloppy()}});
    EXPECT_EQ(result.nStatus, 0);
    EXPECT_EQ(result.files.count("x::y/g/TOLKIEN.txt"), 1u) << result.strStdout << result.strStderr;
}
} // namespace

namespace {
// One run over one image of each file system and case: exact standard output (after the
// banner for a conversion), standard error and every file written.
struct CImageRunCase
{
    const char* szName;
    // A function, so the image is built in the test that uses it and not while the table is
    // initialised.
    std::function<std::string()> build;
    std::string strArgs;          // the image is "x" plus the extension in strImage
    std::string strImage;
    std::string strStdout;
    std::string strStderr;
    // Called in the test body, because its ConvertedAlone runs the tool; unlike ImageArgCases, the
    // runs are made for selected tests alone.
    std::function<CFileMap()> outputs;   // besides the image
};

void PrintTo(const CImageRunCase& c, std::ostream* os) { *os << c.szName; }

// Under -ia this follows the line of each text. The three strings go into g_ImageRuns when it is
// initialised, so they must stay above it.
const std::string g_strCp866Line = "Автоопределение кодировки: OEM CP-866, преобразование будет из: OEM CP-866\n";
const std::string g_strVortexLine = "Автоопределение кодировки: KOI8R, преобразование будет из: Vortex\n";
// The character set is the same as for Vortex; the two differ in the input format named at the
// end.
const std::string g_strEdaspLine = "Автоопределение кодировки: KOI8R, преобразование будет из: Edasp\n";

// AO-DOS writes a directory without the 0x7F mark; a KOI-8 name keeps its letters and loses
// its trailing blanks.
std::string AoDosFloppy()
{
    CMkDosImage image(60);
    // The listing still heads this image MK-DOS, so the two writers must be read as one file
    // system.
    image.SetWriter(CMkDosImage::AODOS);
    const uint8_t nDir = image.AddAoDosDir("\xf4\xe5\xeb\xf3\xf4\xf9");   // ТЕКСТЫ
    image.AddFile("\xf4\xef\xec\xeb\xe9\xee.VXT   ", g_strVortex, 030000, nDir);   // ТОЛКИН.VXT
    image.AddFile("PROG.BIN", g_strData, 01000);
    return image.Bytes();
}

std::string CsidosFloppy()
{
    CCsidosImage image(40);
    const uint8_t nDir = image.AddDir("TEXTS");
    const uint8_t nSub = image.AddDir("OLD", nDir);
    image.AddFile("STORY", "VXT", g_strVortex, 030000, nDir);
    // Deleted between two live files, so the reader has to step over a gap in the catalog and go
    // on to NOTES.EDP.
    image.Delete(image.AddFile("GONE", "TXT", g_strText));
    image.AddFile("NOTES", "EDP", g_strEdasp, 01000, nSub);
    return image.Bytes();
}

// ANDOS keeps a '/' in a name (real disks hold "AMIGA1/2.OVL"); a deleted record is skipped.
std::string AndosFloppy()
{
    CAndosImage image(200, 4);
    // The deleted record comes first, so a reader that stopped at it would list nothing.
    image.Delete(image.AddFile("GONE", "VXT", g_strVortex, 030000));
    image.AddFile("AMIGA1/2", "OVL", g_strText, 01000);
    const int nDir = image.AddDir("DOCS");
    // A cluster is 4 blocks, 2048 bytes: the text fills 32 of them and 2035 bytes of the 33rd. It
    // is also over 65536 bytes, so its size does not fit in 16 bits.
    image.AddFile("BIG", "TXT", std::string(67571, 'z'), 01000, nDir);   // 33 clusters
    return image.Bytes();
}

// Partition 0 MK-DOS, partition 1 ANDOS.
std::string MixedHardDisk()
{
    // Two file systems on one disk: each partition has to be recognised by itself.
    CMkDosImage first(50);
    const uint8_t nDir = first.AddDir("DOCS");
    first.AddFile("README.VXT", g_strVortex, 030000, nDir);
    CAndosImage second(64, 4);
    second.AddFile("TWO", "EDP", g_strEdasp, 01000);
    CHdiImage hdi(4, 2, 32);
    hdi.AddPartition(1, 50, first.Bytes());
    hdi.AddPartition(3, 64, second.Bytes());
    return hdi.Bytes();
}

// The second file wholly past the cut, the first cut inside its bytes.
std::string CutFloppy()
{
    CMkDosImage image(400);
    image.AddFile("CUT.TXT", std::string(700, 'y'), 01000);   // blocks 20-21
    image.AddFile("GONE.VXT", g_strVortex, 030000);           // block 22
    // The image ends at byte 10540. CUT.TXT starts at 20 * 512 = 10240 and keeps 300 of its 700
    // bytes; GONE.VXT would start at 11264 and has none.
    image.SetImageSize(20 * 512 + 300);
    return image.Bytes();
}

// A length word larger than the one block the record holds: the size is the block.
std::string OverlongFloppy()
{
    CMkDosImage image(40);
    const size_t nOver = image.AddFile("OVER.TXT", std::string(512, 'w'), 01000);
    // Changes the record in place, so it must come before Bytes(). 5000 bytes would take ten
    // blocks, but the record still holds one, and 512 is the size expected.
    image.Record(nOver).nLength = 5000;
    return image.Bytes();
}

std::string Size(const std::string& str) { return std::to_string(str.size()); }

const CImageRunCase g_ImageRuns[] =
{
    {"AoDosList", AoDosFloppy, "--list x.bkd", ".bkd",
     "x.bkd: MK-DOS\nТЕКСТЫ\t0\t000000\tdir\nТЕКСТЫ/ТОЛКИН.VXT\t" + Size(g_strVortex) + "\t030000\tVortex\n"
     "PROG.BIN\t" + Size(g_strData) + "\t001000\tdata\n", "", [] { return CFileMap{}; }},
    {"AoDosEveryText", AoDosFloppy, "-ia -o8 --unix x.bkd::", ".bkd",
     "x.bkd::ТЕКСТЫ/ТОЛКИН.VXT -> x/ТЕКСТЫ/ТОЛКИН.txt\n" + g_strVortexLine + Done(1), "",
     [] { return CFileMap{{"x/ТЕКСТЫ/ТОЛКИН.txt", ConvertedAlone("-iv -o8 --unix", g_strVortex)}}; }},
    {"CsidosList", CsidosFloppy, "--list x.bkd", ".bkd",
     "x.bkd: CSIDOS\nTEXTS\t0\t000000\tdir\nTEXTS/OLD\t0\t000000\tdir\n"
     "TEXTS/STORY.VXT\t" + Size(g_strVortex) + "\t030000\tVortex\n"
     "TEXTS/OLD/NOTES.EDP\t" + Size(g_strEdasp) + "\t001000\tEdasp\n", "", [] { return CFileMap{}; }},
    {"CsidosEveryText", CsidosFloppy, "-ia -ow x.bkd::", ".bkd",
     "x.bkd::TEXTS/STORY.VXT -> x/TEXTS/STORY.txt\n" + g_strVortexLine +
     "x.bkd::TEXTS/OLD/NOTES.EDP -> x/TEXTS/OLD/NOTES.txt\n" + g_strEdaspLine + Done(2), "",
     [] { return CFileMap{{"x/TEXTS/STORY.txt", ConvertedAlone("-iv -ow", g_strVortex)},
                          {"x/TEXTS/OLD/NOTES.txt", ConvertedAlone("-ie -ow", g_strEdasp)}}; }},
    {"AndosList", AndosFloppy, "--list x.img", ".img",
     "x.img: ANDOS\nAMIGA1%2F2.OVL\t" + Size(g_strText) + "\t001000\ttext\nDOCS\t0\t000000\tdir\n"
     "DOCS/BIG.TXT\t67571\t001000\ttext\n", "", [] { return CFileMap{}; }},
    {"AndosEveryText", AndosFloppy, "-ia -o8 --unix x.img::", ".img",
     "x.img::AMIGA1%2F2.OVL -> x/AMIGA1%2F2.txt\n" + g_strCp866Line +
     "x.img::DOCS/BIG.TXT -> x/DOCS/BIG.TXT.txt\n" + g_strCp866Line + Done(2), "",
     [] { return CFileMap{{"x/AMIGA1%2F2.txt", ConvertedAlone("-ia -o8 --unix", g_strText)},
                          {"x/DOCS/BIG.TXT.txt", std::string(67571, 'z')}}; }},
    {"MixedHardDiskList", MixedHardDisk, "--list x.hdi", ".hdi",
     "x.hdi#0: MK-DOS\nDOCS\t0\t000000\tdir\nDOCS/README.VXT\t" + Size(g_strVortex) + "\t030000\tVortex\n"
     "x.hdi#1: ANDOS\nTWO.EDP\t" + Size(g_strEdasp) + "\t001000\tEdasp\n", "", [] { return CFileMap{}; }},
    {"MixedHardDiskEveryText", MixedHardDisk, "-ia -ok x.hdi::", ".hdi",
     "x.hdi::0/DOCS/README.VXT -> x/0/DOCS/README.txt\n" + g_strVortexLine +
     "x.hdi::1/TWO.EDP -> x/1/TWO.txt\n" + g_strEdaspLine + Done(2), "",
     [] { return CFileMap{{"x/0/DOCS/README.txt", ConvertedAlone("-iv -ok", g_strVortex)},
                          {"x/1/TWO.txt", ConvertedAlone("-ie -ok", g_strEdasp)}}; }},
    {"MixedHardDiskMask", MixedHardDisk, "-iv -ok 'x.hdi::0/DOCS/*.VXT'", ".hdi",
     "x.hdi::0/DOCS/README.VXT -> x/0/DOCS/README.txt\n" + Done(1), "",
     [] { return CFileMap{{"x/0/DOCS/README.txt", ConvertedAlone("-iv -ok", g_strVortex)}}; }},
    {"CutList", CutFloppy, "--list x.bkd", ".bkd",
     "x.bkd: MK-DOS\nCUT.TXT\t700\t001000\ttext\nGONE.VXT\t" + Size(g_strVortex) + "\t030000\tdata\n",
     "skrib: x.bkd::CUT.TXT: points past the end of the image\n"
     "skrib: x.bkd::GONE.VXT: points past the end of the image\n", [] { return CFileMap{}; }},
    {"CutEveryTextGivesWhatItHolds", CutFloppy, "-ia -o8 --unix x.bkd::", ".bkd",
     "x.bkd::CUT.TXT -> x/CUT.TXT.txt\n" + g_strCp866Line + Done(1),
     "skrib: x.bkd::CUT.TXT: points past the end of the image\n",
     [] { return CFileMap{{"x/CUT.TXT.txt", std::string(300, 'y')}}; }},
    {"CutPathPastTheEndIsEmptyAndSaid", CutFloppy, "-iv -ow x.bkd::GONE.VXT", ".bkd",
     "x.bkd::GONE.VXT -> x/GONE.txt\n" + Done(1),
     "skrib: x.bkd::GONE.VXT: points past the end of the image\n",
     [] { return CFileMap{{"x/GONE.txt", ""}}; }},
    {"OverlongList", OverlongFloppy, "--list x.bkd", ".bkd",
     "x.bkd: MK-DOS\nOVER.TXT\t512\t001000\ttext\n",
     "skrib: x.bkd::OVER.TXT: claims more bytes than its blocks hold\n", [] { return CFileMap{}; }},
    {"OverlongGivesItsBlock", OverlongFloppy, "-ik -o8 --unix -c x.bkd::OVER.TXT", ".bkd",
     std::string(512, 'w'), "skrib: x.bkd::OVER.TXT: claims more bytes than its blocks hold\n",
     [] { return CFileMap{}; }},
};

class DiskImageRunTest : public testing::TestWithParam<CImageRunCase> {};

TEST_P(DiskImageRunTest, PrintsAndWritesExactly)
{
    const CImageRunCase& c = GetParam();
    // Built once, so that the bytes given to the tool and those expected after it are the same
    // string.
    const std::string strImage = c.build();
    const std::string strImageName = "x" + c.strImage;
    const CRunResult result = RunSkrib(c.strArgs, {{strImageName, strImage}});
    // Holds for the cut and the overlong images too: what they complain of goes to standard error
    // and does not change the status.
    EXPECT_EQ(result.nStatus, 0);
    // rfind with position 0 can match at the start alone, so this asks whether the arguments begin
    // with --list.
    const bool bList = c.strArgs.rfind("--list", 0) == 0;
    // Neither a listing nor a -c run prints the banner. The search includes the blanks around -c,
    // so a new case must not put it first or last in its arguments.
    const bool bBanner = !bList && c.strArgs.find(" -c ") == std::string::npos;
    // For a conversion the first line, the banner, is cut off before the comparison; other output
    // is compared from its first byte.
    EXPECT_EQ(bBanner ? result.strStdout.substr(result.strStdout.find('\n') + 1) : result.strStdout, c.strStdout);
    EXPECT_EQ(result.strStderr, c.strStderr);
    CFileMap expected = c.outputs();
    expected[strImageName] = strImage;   // only read
    EXPECT_EQ(result.files, expected);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, DiskImageRunTest, testing::ValuesIn(g_ImageRuns),
                         [](const auto& info) { return std::string(info.param.szName); });
} // namespace
