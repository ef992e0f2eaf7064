// fuzz/FuzzConvert.cpp: the roads an input takes and what is compared at their ends.
#include "FuzzConvert.h"

#include "BKOutputCheck.h"
#include "FuzzDir.h"
#include "FuzzFail.h"
#include "SourceText.h"
#include "WinOutputCheck.h"
#include "convert/Converters.h"
#include "streams/BKASCFile.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"
#include "support/ReadToEnd.h"
#include "support/TextPicture.h"

namespace {
const int g_WinEncodings[] = {ENC_UTF16LE, ENC_AUTO, ENC_BK_SET, ENC_OEM866, ENC_WIN1251, ENC_UTF8};

// A text that ConvertToWin expands past this many code units (run codes make up to 4680
// blanks of each byte) goes through ConvertToWin into UTF-16LE alone: the other roads would
// run the same code over more blanks and cost seconds per input. It still crosses the
// streams' buffers many times over.
constexpr size_t MAX_CHECKED_UNITS = 1 << 19;

class CSourceGuard   // the bytes of every source file, to prove no conversion touched them
{
public:
    explicit CSourceGuard(const std::vector<std::string>& files) : m_Files(files)
    {
        for (const std::string& strPath : files)
            m_Bytes.push_back(ReadFileBytes(strPath));
    }
    void Check(const char* szAfter) const
    {
        for (size_t i = 0; i < m_Files.size(); ++i)
        {
            std::string str;
            if (!ReadFileBytes(m_Files[i], str) || str != m_Bytes[i])
                FuzzFail("a source file changed", std::string(szAfter) + ": " + m_Files[i]);
        }
    }

private:
    const std::vector<std::string>& m_Files;
    std::vector<std::string> m_Bytes;
};

std::unique_ptr<CBaseFile> WinWriter(const std::string& strPath, int nEncoding)
{ return std::unique_ptr<CBaseFile>(new CWinFile(strPath, nEncoding)); }

void Convert(CConverter fnConvert, std::unique_ptr<CBaseFile> pReader,
             std::unique_ptr<CBaseFile> pWriter)
{
    fnConvert(pReader.get(), pWriter.get());
}

// The code units that ConvertToWin writes for what pReader reads, through a UTF-16LE writer.
std::u16string WrittenByConvertToWin(std::unique_ptr<CBaseFile> pReader)
{
    const std::string strOut = FuzzPath("back.txt");
    RemoveFile(strOut);
    Convert(ConvertToWin, std::move(pReader), WinWriter(strOut, ENC_UTF16LE));
    return WrittenUnitsOfUtf16(ReadFileBytes(strOut));
}

void ExpectSamePicture(const CPicture& want, const std::u16string& written, const char* szRoad)
{
    const CPicture got = PictureThroughBKSet(written);
    if (got != want)
        FuzzFail(szRoad, DescribeDifference(want, got));
}

// ConvertToWin into every Windows encoding, UTF-16LE first; returns the code units written.
// Stops after UTF-16LE when they are more than MAX_CHECKED_UNITS.
std::u16string RunConvertToWin(const CFuzzSource& source, const CSourceGuard& guard)
{
    const std::string strOut = FuzzPath("out.txt");
    std::u16string written;
    for (const int nEncoding : g_WinEncodings)
    {
        RemoveFile(strOut);
        Convert(ConvertToWin, source.m_fnMakeReader(), WinWriter(strOut, nEncoding));
        guard.Check("ConvertToWin");
        std::string strFile;
        const bool bExists = ReadFileBytes(strOut, strFile);
        if (nEncoding == ENC_UTF16LE)
            written = WrittenUnitsOfUtf16(strFile);
        CheckWinOutput(strFile, bExists, written, nEncoding);
        if (written.size() > MAX_CHECKED_UNITS)
            break;
    }
    return written;
}

// A BK editor file whose second word is its size minus 4 is read as a tape file, from its byte
// 4: a text written here that happens to begin that way does not read back whole, by design.
bool LooksLikeTapeFile(const std::string& strFile)
{
    return strFile.size() >= 4
           && static_cast<uint8_t>(strFile[2]) + 256u * static_cast<uint8_t>(strFile[3]) == strFile.size() - 4;
}

void RunConvertToBK(const CFuzzSource& source, const CSourceGuard& guard, CConverter fnConvert,
                    ERunFormat nFormat, const std::u16string* pWritten, const CPicture* pWant,
                    bool bControls)
{
    const std::string strMid = FuzzPath(nFormat == RUN_EDASP ? "mid.edp" : "mid.vxt");
    RemoveFile(strMid);
    Convert(fnConvert, source.m_fnMakeReader(),
            std::unique_ptr<CBaseFile>(new CBKFile(strMid)));
    guard.Check(nFormat == RUN_EDASP ? "ConvertToEdasp" : "ConvertToVortex");
    std::string strFile;
    FuzzCheck(ReadFileBytes(strMid, strFile), "a BK converter left no output file");
    if (nFormat == RUN_EDASP)
        CheckEdaspBytes(strFile, pWritten, bControls);
    else
        CheckVortexBytes(strFile, pWritten, bControls);
    if (pWant && !LooksLikeTapeFile(strFile))
        ExpectSamePicture(*pWant,
                          WrittenByConvertToWin(std::unique_ptr<CBaseFile>(new CBKFile(strMid, nFormat))),
                          nFormat == RUN_EDASP ? "Edasp output reads back otherwise"
                                               : "Vortex output reads back otherwise");
}

void RunConvertToBasicAsc(const CFuzzSource& source, const CSourceGuard& guard,
                          const std::u16string* pWritten, const CPicture* pWant)
{
    const std::string strBase = FuzzPath("outset.ASC");   // what the writer names "outset"
    RemoveAscSet(strBase);
    Convert(ConvertToBasicAsc, source.m_fnMakeReader(),
            std::unique_ptr<CBaseFile>(new CBKASCFile(FuzzPath("outset"))));
    guard.Check("ConvertToBasicAsc");
    CheckAscSet(strBase, pWritten);
    if (pWant)
        ExpectSamePicture(*pWant,
                          WrittenByConvertToWin(std::unique_ptr<CBaseFile>(new CBKASCFile(strBase + ".bin"))),
                          "BASIC ASC output reads back otherwise");
    RemoveAscSet(strBase);
}

// A reader that does not open: each converter reports it and creates no output file.
void ExpectNoOutput(const CFuzzSource& source, const CSourceGuard& guard)
{
    const std::string strOut = FuzzPath("out.txt");
    for (const int nEncoding : g_WinEncodings)
    {
        RemoveFile(strOut);
        Convert(ConvertToWin, source.m_fnMakeReader(), WinWriter(strOut, nEncoding));
        FuzzCheck(!FileExists(strOut), "ConvertToWin created a file for a reader that failed");
    }
    const std::string strMid = FuzzPath("mid.bk");
    const CConverter aToBK[] = {ConvertToEdasp, ConvertToVortex};
    for (const CConverter fnConvert : aToBK)
    {
        RemoveFile(strMid);
        Convert(fnConvert, source.m_fnMakeReader(),
                std::unique_ptr<CBaseFile>(new CBKFile(strMid)));
        FuzzCheck(!FileExists(strMid), "a BK converter created a file for a reader that failed");
        if (source.m_nKind == SOURCE_BASIC_ASC)
            break;
    }
    guard.Check("converting a source that does not open");
}
} // namespace

void FuzzConvert(const CFuzzSource& source)
{
    const CSourceGuard guard(source.m_Files);
    std::unique_ptr<CBaseFile> pReader = source.m_fnMakeReader();
    const ERunFormat nFormat = pReader->GetRunFormat();
    const int nTab = pReader->GetTab();
    std::u16string codes;
    const bool bOpens = OpenAndReadCodes(*pReader, codes);
    pReader.reset();
    guard.Check("reading");
    if (!bOpens)
    {
        ExpectNoOutput(source, guard);
        return;
    }

    const std::u16string written = RunConvertToWin(source, guard);
    if (written.size() > MAX_CHECKED_UNITS)
        return;
    const bool bFaithful = IsFaithfulSource(codes, nFormat);
    if (bFaithful && nFormat == RUN_NONE && written != ExpectedWrittenCodes(codes, nTab))
        FuzzFail("ConvertToWin wrote other characters than the source holds");
    const bool bControls = HasBKControlCodes(codes, nFormat);
    const CPicture want = bFaithful ? PictureThroughBKSet(written) : CPicture();
    const CPicture* pWant = bFaithful ? &want : nullptr;
    const std::u16string* pWritten = bFaithful && !bControls ? &written : nullptr;

    RunConvertToBK(source, guard, ConvertToEdasp, RUN_EDASP, pWritten, pWant, bControls);
    if (source.m_nKind == SOURCE_BASIC_ASC)
        return;
    RunConvertToBK(source, guard, ConvertToVortex, RUN_VORTEX, pWritten, pWant, bControls);
    RunConvertToBasicAsc(source, guard, pWritten, bControls ? nullptr : pWant);
}
