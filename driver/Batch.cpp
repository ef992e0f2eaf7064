// driver/Batch.cpp: builds the reader and the writer that the mode letters select.
#include "driver/Batch.h"

#include <memory>

#include "convert/Converters.h"
#include "streams/Console.h"
#include "streams/BKASCFile.h"
#include "streams/BKFile.h"
#include "streams/WinFile.h"

namespace {
// Converts one file by pairing a reader, chosen by the input letter, with a writer and converter
// chosen together by the output letter. ConvertFile owns both streams and lends them to the
// converter as plain pointers. Success is judged afterwards from the error reason each stream
// holds, so the streams must outlive that check.
std::unique_ptr<CBaseFile> MakeReader(uint16_t chInMode, const CFileName& strName)
{
    switch (chInMode)
    {
    case 'B': return std::make_unique<CBKASCFile>(strName);
    case 'E': return std::make_unique<CBKFile>(strName, RUN_EDASP);
    case 'V': return std::make_unique<CBKFile>(strName, RUN_VORTEX);
    case 'K': return std::make_unique<CWinFile>(strName, ENC_KOI8R);
    case 'O': return std::make_unique<CWinFile>(strName, ENC_OEM866);
    case 'U': return std::make_unique<CWinFile>(strName, ENC_UTF16LE);
    case 'W': return std::make_unique<CWinFile>(strName, ENC_WIN1251);
    // Any letter not listed above leaves the encoding to ENC_AUTO.
    default:  return std::make_unique<CWinFile>(strName, ENC_AUTO);
    }
}

// Keeps the writer with the converter that suits its format, so the two cannot be chosen apart.
struct CWriterChoice
{
    std::unique_ptr<CBaseFile> m_pWriter;
    CConverter m_fnConvert;
};

CWriterChoice MakeWriter(uint16_t chOutMode, const CFileName& strName)
{
    switch (chOutMode)
    {
    case '8': return {std::make_unique<CWinFile>(strName, ENC_UTF8), ConvertToWin};
    case 'W': return {std::make_unique<CWinFile>(strName, ENC_WIN1251), ConvertToWin};
    case 'O': return {std::make_unique<CWinFile>(strName, ENC_OEM866), ConvertToWin};
    case 'K': return {std::make_unique<CWinFile>(strName, ENC_KOI8R), ConvertToWin};
    case 'E': return {std::make_unique<CBKFile>(strName), ConvertToEdasp};
    case 'V': return {std::make_unique<CBKFile>(strName), ConvertToVortex};
    case 'B': return {std::make_unique<CBKASCFile>(strName), ConvertToBasicAsc};
    // Letters without a case of their own write UTF-16LE.
    default:  return {std::make_unique<CWinFile>(strName, ENC_UTF16LE), ConvertToWin};
    }
}

// A stream that failed says why, on standard error, under its own name.
bool ReportFailure(const CBaseFile& stream)
{
    // An empty reason is the sign of success.
    if (stream.GetErrorReason().empty())
        return false;
    ConsoleReason(stream.GetFileName().c_str(), stream.GetErrorReason());
    return true;
}
} // namespace

bool ConvertFile(const CConvParams& params)
{
    std::unique_ptr<CBaseFile> pReader = MakeReader(params.m_chInMode, params.m_strInName);
    // Widths outside 2 to 16 are ignored and the reader keeps its own setting.
    if (params.m_nTabWidth >= 2 && params.m_nTabWidth <= 16)
        pReader->SetTab(params.m_nTabWidth);
    CWriterChoice writer = MakeWriter(params.m_chOutMode, params.m_strOutName);
    writer.m_fnConvert(pReader.get(), writer.m_pWriter.get());
    // Both results are taken before they are combined; calling inside the && below would skip the
    // writer's reason once the reader had failed.
    const bool bReaderFailed = ReportFailure(*pReader);
    const bool bWriterFailed = ReportFailure(*writer.m_pWriter);
    // Left to scope exit, the order would be reversed, as writer is declared after pReader and
    // would be destroyed first.
    pReader.reset();              // the reader is closed first, then the writer
    writer.m_pWriter.reset();
    return !bReaderFailed && !bWriterFailed;
}
