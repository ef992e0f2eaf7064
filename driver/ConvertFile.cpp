// driver/ConvertFile.cpp: one file's conversion with the reader, writer and converter of its modes.
#include "driver/ConvertFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "driver/InputFormat.h"
#include "streams/Console.h"
#include "streams/TextPlace.h"

namespace {
// A stream that failed says why, on standard error, under its own name.
bool ReportFailure(const CBaseFile& stream)
{
    if (stream.GetErrorReason().empty())
        return false;
    ConsoleReason(stream.GetFileName().c_str(), stream.GetErrorReason());
    return true;
}

// "N ... (first at line L, column C)" on standard error under the input's name.
void ReportLoss(const CBaseFile& reader, const CLosses& losses, const std::string& strWhat)
{
    std::string strReason = strWhat;
    const CTextPlace place = LocateInReader(reader, losses.m_nFirstAt);
    if (place.m_nLine > 0)
    {
        char szAt[96];
        std::snprintf(szAt, sizeof(szAt), g_szLossFirstAt, static_cast<long long>(place.m_nLine),
                      static_cast<long long>(place.m_nColumn));
        strReason += szAt;
    }
    ConsoleReason(reader.GetFileName().c_str(), strReason);
}

// One line for each kind of loss: the reader's ill-formed sequences, the writer's characters
// that its encoding lacks. True when there was any.
bool ReportLosses(const CBaseFile& reader, const CBaseFile& writer)
{
    char szWhat[160];
    const CLosses& read = reader.GetLosses();
    if (read.m_nCount > 0)
    {
        std::snprintf(szWhat, sizeof(szWhat), g_szLossIllFormed, static_cast<unsigned long long>(read.m_nCount),
                      read.m_nCount == 1 ? "" : "s");
        ReportLoss(reader, read, szWhat);
    }
    const CLosses& written = writer.GetLosses();
    if (written.m_nCount > 0)
    {
        // A code page writes '?', UTF-8 U+FFFD (for half a surrogate pair), the BK set a blank.
        const CWinFile* pWin = dynamic_cast<const CWinFile*>(&writer);
        const bool bCodePage = pWin && pWin->GetEncoding() != ENC_BK_SET;
        const bool bUtf8 = pWin && pWin->GetEncoding() == ENC_UTF8;
        std::snprintf(szWhat, sizeof(szWhat), g_szLossNotRepresentable,
                      static_cast<unsigned long long>(written.m_nCount), written.m_nCount == 1 ? "" : "s",
                      bCodePage ? GetIconvName(pWin->GetEncoding()) : "the BK character set",
                      bUtf8 ? "U+FFFD" : bCodePage ? "'?'" : "' '");
        ReportLoss(reader, written, szWhat);
    }
    return read.m_nCount > 0 || written.m_nCount > 0;
}

// The input mode that reads the file: under A, Vortex or Edasp for a text of that editor (with
// the detection line that a Windows text reader prints for its encoding), else A itself.
const CMode* ChooseReader(const CConvParams& params, const CFileRoute& route)
{
    const CMode* pIn = FindMode(params.m_chInMode);
    if (pIn->m_chLetter != 'A')
        return pIn;
    const EBKFormat nFormat = route.bFormatKnown ? route.nFormat
                            : route.pInputBytes ? ClassifyBytes(route.pInputBytes->data(), route.pInputBytes->size())
                            : ClassifyInput(params.m_strInName, route.nInputFd);
    const uint16_t chEditor = ReaderModeOf(nFormat);
    if (chEditor == 0)
        return pIn;
    pIn = FindMode(chEditor);
    ConsoleProgress(g_szMsgDetected, GetEncodingName(ENC_BK_SET), pIn->m_szName);
    return pIn;
}
} // namespace

EOutcome ConvertFile(const CConvParams& params, const CFileRoute& route)
{
    const CMode* pIn = ChooseReader(params, route);
    const CMode* pOut = FindMode(params.m_chOutMode);
    if (pIn == pOut)
    {
        const bool bVowel = std::strchr("AEIOU", pIn->m_szName[0]) != nullptr;   // an Edasp, a Vortex
        ConsoleReason(params.m_strInName.c_str(), std::string(bVowel ? "already an " : "already a ") + pIn->m_szName
                                                      + " file");
        return OUTCOME_LEFT;
    }
    std::unique_ptr<CBaseFile> pReader = pIn->m_fnMakeReader(params.m_strInName);
    pReader->SetTab(params.m_nTabWidth);   // a width that IsTabWidth refuses (0: none) is not taken
    if (route.pInputBytes)
        pReader->UseBytes(route.pInputBytes->data(), route.pInputBytes->size());
    else if (route.nInputFd >= 0)
        pReader->UseDescriptor(route.nInputFd);
    std::unique_ptr<CBaseFile> pWriter = pOut->m_fnMakeWriter(params.m_strOutName);
    if (route.bToStandardOutput)
        pWriter->UseDescriptor(STDOUT_FILENO);
    else if (route.nOutputFd >= 0)
        pWriter->UseDescriptor(route.nOutputFd);
    if (CWinFile* pWin = dynamic_cast<CWinFile*>(pWriter.get()))
        pWin->SetTextForm(route.form);
    pWriter->SetLossSource(pReader.get());
    pWriter->SetStrict(route.bStrict);
    if (route.bInPlace)
        pWriter->ReplaceInPlace();
    pOut->m_fnConvert(pReader.get(), pWriter.get());
    const bool bReaderFailed = ReportFailure(*pReader);
    const bool bWriterFailed = ReportFailure(*pWriter);
    const bool bLost = !bReaderFailed && ReportLosses(*pReader, *pWriter);
    if (pWriter->HeldBack())
        ConsoleReason(params.m_strOutName.c_str(), g_szLossHeldBack);
    pReader.reset();              // the reader is closed first, then the writer
    pWriter.reset();
    if (bReaderFailed || bWriterFailed || (bLost && route.bStrict))
        return OUTCOME_FAILED;
    return OUTCOME_CONVERTED;
}
