// tests/support/ConvertHarness.cpp: converter runs on real files for the unit tests.
#include "support/ConvertHarness.h"

#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/TempDir.h"

// Runs a converter between two real files and returns the bytes it wrote. The makers turn stream
// constructors into functions of a path alone, which lets ConvertInTempDir choose both paths
// inside its own directory.
std::string ConvertInTempDir(CConverter fnConvert, const CStreamMaker& makeReader,
                             const CStreamMaker& makeWriter, const std::string& strIn)
{
    CTempDir dir;
    WriteFileBytes(dir / "in", strIn);
    {
        // The inner scope destroys both streams before the output is read back, and dir outlives
        // them both.
        std::unique_ptr<CBaseFile> pReader = makeReader(dir / "in");
        std::unique_ptr<CBaseFile> pWriter = makeWriter(dir / "out");
        fnConvert(pReader.get(), pWriter.get());
    }
    return ReadFileBytes(dir / "out");
}

CStreamMaker MakeBKReader(ERunFormat nFormat)
{
    return [nFormat](const std::string& strPath)
    { return std::unique_ptr<CBaseFile>(new CBKFile(strPath, nFormat)); };
}

CStreamMaker MakeBKWriter()
{
    return [](const std::string& strPath)
    { return std::unique_ptr<CBaseFile>(new CBKFile(strPath)); };
}

CStreamMaker MakeWinStream(int nEncoding, int nTab)
{
    // Both settings are captured by value because the returned function outlives this call.
    return [nEncoding, nTab](const std::string& strPath)
    {
        std::unique_ptr<CBaseFile> p(new CWinFile(strPath, nEncoding));
        p->SetTab(nTab);
        return p;
    };
}
