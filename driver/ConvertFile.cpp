// driver/ConvertFile.cpp: one file's conversion with the reader, writer and converter of its modes.
#include "driver/ConvertFile.h"

#include <memory>

#include <unistd.h>

#include "driver/InputFormat.h"
#include "streams/Console.h"

namespace {
// A stream that failed says why, on standard error, under its own name.
bool ReportFailure(const CBaseFile& stream)
{
    if (stream.GetErrorReason().empty())
        return false;
    ConsoleReason(stream.GetFileName().c_str(), stream.GetErrorReason());
    return true;
}

// The input mode that reads the file: under A, Vortex or Edasp for a text of that editor (with
// the detection line that a Windows text reader prints for its encoding), else A itself.
const CMode* ChooseReader(const CConvParams& params, const CFileRoute& route)
{
    const CMode* pIn = FindMode(params.m_chInMode);
    if (pIn->m_chLetter != 'A')
        return pIn;
    const uint16_t chEditor = ReaderModeOf(ClassifyInput(params.m_strInName, route.nInputFd));
    if (chEditor == 0)
        return pIn;
    pIn = FindMode(chEditor);
    ConsoleProgress(g_szMsgDetected, GetEncodingName(ENC_BK_SET), pIn->m_szName);
    return pIn;
}
} // namespace

EFileOutcome ConvertFile(const CConvParams& params, const CFileRoute& route)
{
    const CMode* pIn = ChooseReader(params, route);
    const CMode* pOut = FindMode(params.m_chOutMode);
    if (pIn == pOut)
    {
        ConsoleReason(params.m_strInName.c_str(), std::string("already a ") + pIn->m_szName + " file");
        return FILE_LEFT;
    }
    std::unique_ptr<CBaseFile> pReader = pIn->m_fnMakeReader(params.m_strInName);
    pReader->SetTab(params.m_nTabWidth);   // a width that IsTabWidth refuses (0: none) is not taken
    if (route.nInputFd >= 0)
        pReader->UseDescriptor(route.nInputFd);
    std::unique_ptr<CBaseFile> pWriter = pOut->m_fnMakeWriter(params.m_strOutName);
    if (route.bToStandardOutput)
        pWriter->UseDescriptor(STDOUT_FILENO);
    if (CWinFile* pWin = dynamic_cast<CWinFile*>(pWriter.get()))
        pWin->SetTextForm(route.form);
    pOut->m_fnConvert(pReader.get(), pWriter.get());
    const bool bReaderFailed = ReportFailure(*pReader);
    const bool bWriterFailed = ReportFailure(*pWriter);
    pReader.reset();              // the reader is closed first, then the writer
    pWriter.reset();
    return bReaderFailed || bWriterFailed ? FILE_FAILED : FILE_CONVERTED;
}
