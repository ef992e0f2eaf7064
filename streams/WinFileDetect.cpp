// streams/WinFileDetect.cpp: the detection of a Windows text file's encoding as it is opened for
// reading: the byte-order mark, else the encoding detector over the file's bytes; either before
// the reading, or along it.
//
// Along the reading: a large file without a mark whose first buffer leaves the detector
// unsaturated and points to UTF-8 or UTF-16LE (or whose encoding was asked for and cannot
// change) is read at once in that encoding, and every later buffer the conversion reads is fed
// to the detector as it comes. SettleReading then feeds what the conversion did not read, and
// names the same encoding a detection before the reading would have: the detector sees the same
// bytes in the same order. Only when that encoding is not the one guessed is the text read again.
#include "streams/WinFile.h"

#include "charset/CodePage.h"
#include "detect/Detect.h"
#include "streams/Console.h"

namespace {
bool IsUnicode(int nEncoding) { return nEncoding == ENC_UTF8 || nEncoding == ENC_UTF16LE; }

// A reading may end in any encoding only where the system converts every code page.
bool AreCodePagesReady()
{
    return CCodePage::Get866().IsReady() && CCodePage::Get1251().IsReady()
           && CCodePage::GetKoi8r().IsReady();
}
} // namespace

//  detected   asked for          read as
//  D          ENC_AUTO           D
//  UTF-16LE   UTF-8              UTF-16LE
//  UTF-8      UTF-16LE           UTF-8
//  D          anything else      what was asked for
int ReadEncodingFor(int nAsked, int nDetected)
{
    if (nAsked == ENC_AUTO || (nAsked == ENC_UTF8 && nDetected == ENC_UTF16LE)
        || (nAsked == ENC_UTF16LE && nDetected == ENC_UTF8))
        return nDetected;
    return nAsked;
}

int CWinFile::DetectEncoding()
{
    const int nResult = DetectInOpenFile(false);
    Close();
    return nResult;
}

// The detection, on the file opened here and left open: Open reads it from the same descriptor,
// and a file that fits the buffer is not read twice.
int CWinFile::DetectInOpenFile(bool bMayGoAlong)
{
    m_nByteCount = 0;
    if (!OpenFile(false))   // closes what the stream held open first
        return ENC_AUTO;
    uint8_t aMark[3] = {0, 0, 0};
    size_t nRead = 0;
    for (int b; nRead < 3 && (b = GetRawByte()) != EOF; ++nRead)
        aMark[nRead] = static_cast<uint8_t>(b);
    const int nResult = DetectByteOrderMark(aMark, nRead);
    if (nResult != ENC_AUTO)
        return nResult;
    CBaseFile::Seek(0, SEEK_SET);   // the bytes of the mark test are analysed too
    CEncodingDetector detector;
    if (!FeedDetector(detector, true) && bMayGoAlong && GoAlong(detector))
        return DETECTED_ALONG;
    FeedDetector(detector, false);
    return DecideDetection(detector);
}

// Feeds the file from where it stands, a buffer at a time, until the detector is saturated,
// at the end of the file, or (with bFirstBuffer) after the bytes the buffer holds now. True
// when nothing more is to be fed.
bool CWinFile::FeedDetector(CEncodingDetector& detector, bool bFirstBuffer)
{
    const uint8_t* pEnd = nullptr;
    for (const uint8_t* p; !detector.IsSaturated() && (p = PeekBytes(pEnd)) != nullptr;)
    {
        const size_t n = detector.FeedBlock(p, static_cast<size_t>(pEnd - p));
        SkipTo(p + n);
        AddDetectCount(n);
        if (bFirstBuffer)
            return detector.IsSaturated() || static_cast<int64_t>(m_nByteCount) >= GetOpenedSize();
    }
    return true;
}

// The verdict once the detector has been fed: the byte that found it saturated is read and
// counted, as ReadDetectByte counts (the statistics' figures depend on it), and the rest of the
// file is read for ё of KOI8-R where the statistics chose KOI8R.
int CWinFile::DecideDetection(CEncodingDetector& detector)
{
    const int nHeld = detector.IsSaturated() ? ReadDetectByte() : -1;
    return DecideScan(detector, m_nByteCount, nHeld, [this](const uint8_t*& p, const uint8_t*& pEnd)
    {
        if ((p = PeekBytes(pEnd)) == nullptr)
            return false;
        SkipTo(pEnd);                        // not counted: past the bytes the statistics examine
        return true;
    });
}

// After the first buffer: reads along when the guess is UTF-8 or UTF-16LE or cannot change.
bool CWinFile::GoAlong(const CEncodingDetector& detector)
{
    const int nGuess = ReadEncodingFor(m_nEncoding, detector.Decide(m_nByteCount));
    const bool bFixed = ReadEncodingFor(m_nEncoding, ENC_UTF8) == m_nEncoding
                        && ReadEncodingFor(m_nEncoding, ENC_UTF16LE) == m_nEncoding;
    if (!(IsUnicode(nGuess) || bFixed) || !AreCodePagesReady())
        return false;
    m_pDetector = std::make_unique<CEncodingDetector>(detector);
    m_nAsked = m_nEncoding;
    m_nEncoding = nGuess;
    m_nFedEnd = static_cast<int64_t>(m_nByteCount);
    WatchReads(true);
    return true;
}

// The bytes of a read that follow those fed already; a read past them (after a seek forward)
// leaves a gap that SettleReading fills.
void CWinFile::OnRead(int64_t nPos, const uint8_t* p, size_t n)
{
    if (!m_pDetector || m_pDetector->IsSaturated() || nPos > m_nFedEnd
        || nPos + static_cast<int64_t>(n) <= m_nFedEnd)
        return;
    const size_t nFrom = static_cast<size_t>(m_nFedEnd - nPos);
    m_nFedEnd += static_cast<int64_t>(m_pDetector->FeedBlock(p + nFrom, n - nFrom));
}

bool CWinFile::SettleReading()
{
    if (!m_pDetector)
        return false;
    std::unique_ptr<CEncodingDetector> pDetector = std::move(m_pDetector);
    WatchReads(false);
    m_nByteCount = static_cast<uint64_t>(m_nFedEnd);
    const bool bAtFed = CBaseFile::Seek(m_nFedEnd, SEEK_SET) == 0;
    if (bAtFed)
        FeedDetector(*pDetector, false);
    const int nDetected = bAtFed ? DecideDetection(*pDetector) : pDetector->Decide(m_nByteCount);
    const int nRead = ReadEncodingFor(m_nAsked, nDetected);
    ConsoleProgress(g_szMsgDetected, GetEncodingName(nDetected), GetEncodingName(nRead));
    const bool bAgain = nRead != m_nEncoding;
    m_nEncoding = nRead;
    if (bAgain)
        CanConvert();   // every code page is ready
    Seek(0, SEEK_SET);
    SkipByteOrderMark();
    return bAgain;
}

void CWinFile::StopDetectingAlong()
{
    m_pDetector.reset();
    WatchReads(false);
}
