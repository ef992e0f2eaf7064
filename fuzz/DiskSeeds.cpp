// fuzz/DiskSeeds.cpp: small synthetic images of every file system and their quirks.
#include "DiskSeeds.h"

#include "support/DiskImages.h"

namespace {
// Builds small disk images in memory with the image classes and offers them as one fixed list,
// from which a fuzz input can pick an image and overwrite single bytes. Each builder adds
// directories before the files that go into them, because the number a directory gets is passed on
// as the parent. Deleted, bad and stale records sit next to good ones, so that a reader meets them
// in one catalogue.
std::string MkDosFull()
{
    CMkDosImage image(40);
    const uint8_t nDocs = image.AddDir("DOCS");
    const uint8_t nSub = image.AddAoDosDir("SUB", nDocs);
    image.AddFile("A.VXT", SampleText("A", 700), 030000, nSub);
    image.Delete(image.AddFile("DEL", "deleted"));
    image.AddBad("BAD", 1);
    image.AddFile("AMIGA1/2.OVL", SampleText("B", 1500));
    image.AddRecord({0, 0, "OVER", image.NextFreeBlock(), 1, 0177777, 0177777, "over"});
    image.AddStale({0, 0, "STALE", 30, 1, 01000, 10, ""});
    return image.Bytes();
}

std::string MkDosTiny()
{
    CMkDosImage image(8);
    image.SetFirstDataBlock(2);
    const uint8_t nDir = image.AddDir("D");
    image.AddFile("T", SampleText("T", 900), 01000, nDir);
    image.AddFile("U", SampleText("U", 300));
    return image.Bytes();
}

std::string MkDosBig()
{
    CMkDosImage image(280);
    // 131584 is 2 * 65536 + 512, so a length cut to 16 bits would read 512.
    image.AddFile("BIG", SampleText("BIG", 131584));
    return image.Bytes();
}

std::string CsidosFull()
{
    CCsidosImage image(20);
    const uint8_t nDocs = image.AddDir("DOCS");
    const uint8_t nSub = image.AddDir("SUB", nDocs);
    image.AddRecord({0xC7, 0x80, "CSIDOS3.", "EXE", 0, 10, 01000, 20, ""});
    image.AddFile("readme", "lst", SampleText("R", 700), 01000, nSub);
    image.Delete(image.AddFile("DEL", "", "deleted"));
    image.AddFile("BLOCKS", "8A", SampleText("K", 1024), 01000, 1, 0x8A);
    image.AddDir("GONE");
    // AddDir gives a directory number, not a record, so the record is fetched with LastRecord
    // before anything else is added.
    image.Delete(image.LastRecord());
    return image.Bytes();
}

std::string CsidosTiny()
{
    CCsidosImage image(4);
    image.SetCatalogBlocks(1);
    image.AddRecord({1, 0, "T", "TXT", 95, 3, 01000, 400, SampleText("T", 400)});
    return image.Bytes();
}

std::string AndosFull()
{
    CAndosImage image(40, 1);
    const int nDocs = image.AddDir("DOCS");
    const int nSub = image.AddDir("SUB", nDocs);
    image.AddFile("A", "VXT", SampleText("A", 700), 030000, nSub);
    image.Delete(image.AddFile("DEL", "", "deleted"));
    // The clusters are not in rising order: reading them in disk order would mix up the text.
    image.AddFileInClusters("FRAG", "TXT", SampleText("F", 1500), 01000, {20, 16, 17});
    image.AddRecord({"LABEL", "", 0x08, 0, 0, 0, 0});
    return image.Bytes();
}

std::string AndosBig()
{
    CAndosImage image(160);
    image.AddFile("BIG", "BIN", SampleText("BIG", 67571));
    return image.Bytes();
}

std::string HdiTwo()
{
    CHdiImage image(2, 2, 8);
    CMkDosImage mkdos(8);
    mkdos.SetFirstDataBlock(2);
    mkdos.AddFile("M", SampleText("M", 600));
    // The 8 repeats the size mkdos was built with, as 16 does for andos below; change both
    // together.
    image.AddPartition(1, 8, mkdos.Bytes());
    CAndosImage andos(16, 1);
    andos.AddFile("N", "", SampleText("N", 1100));
    image.AddPartition(2, 16, andos.Bytes());
    return image.Bytes();
}
} // namespace

const std::vector<CDiskSeed>& DiskSeeds()
{
    // Built on the first call and then shared. The order matters: PatchedSeed picks by index, so
    // an added or moved entry changes the image an existing input starts from.
    static const std::vector<CDiskSeed> s_seeds =
    {
        {"mkdos_dirs_deleted_bad_stale", MkDosFull(), true},
        {"mkdos_tiny", MkDosTiny(), true},
        {"csidos_dirs_system_blocks", CsidosFull(), true},
        {"csidos_tiny", CsidosTiny(), true},
        {"andos_subdirs_fragmented", AndosFull(), true},
        {"hdi_mkdos_andos", HdiTwo(), true},
        {"mkdos_131584_bytes", MkDosBig(), false},
        {"andos_67571_bytes", AndosBig(), false},
    };
    return s_seeds;
}

std::string PatchedSeed(const uint8_t* pData, size_t nSize)
{
    const std::vector<CDiskSeed>& seeds = DiskSeeds();
    // A copy, so patches never reach the shared list. With eight seeds, byte 10 picks index 2.
    std::string strImage = seeds[pData[5] % seeds.size()].strBytes;
    // A tail of fewer than four bytes is ignored, and six bytes in all give the image unchanged.
    for (size_t i = 6; i + 4 <= nSize; i += 4)
    {
        // The lowest byte comes first: 01 02 00 is offset 513. Where two patches meet, the later
        // one wins.
        const size_t nOffset = size_t(pData[i] | pData[i + 1] << 8 | pData[i + 2] << 16);
        strImage[nOffset % strImage.size()] = char(pData[i + 3]);
    }
    return strImage;
}
