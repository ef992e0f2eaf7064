// streams/WinFile.cpp: Windows text files in five encodings: opening (with the detection),
// the code pages' tables, byte-order marks, closing and positioning.
#include "streams/WinFile.h"

#include "charset/BKCharset.h"
#include "charset/CodePage.h"
#include "detect/Detect.h"
#include "streams/Console.h"

namespace {
bool IsKnownEncoding(int nEncoding) { return nEncoding >= ENC_BK_SET && nEncoding <= ENC_KOI8_R; }

// The character of each byte of a KOI8R text: the BK set, except 0x7F, which stays U+007F.
const uint16_t* GetBKSetTable()
{
    struct CTable
    {
        uint16_t m_Char[256];
        CTable()
        {
            for (int b = 0; b < 256; ++b)
                m_Char[b] = b < 0x80 ? static_cast<uint16_t>(b) : BKToUnicode(static_cast<uint8_t>(b));
        }
    };
    static const CTable s_Table;
    return s_Table.m_Char;
}
} // namespace

CWinFile::CWinFile(const CFileName& strName, int nEncoding)
    : CBaseFile(strName), m_nEncoding(nEncoding)
{
    m_nTab = 4;
}

CWinFile::~CWinFile() { Close(); }

// Reading detects the encoding (WinFileDetect.cpp) and reads the one ReadEncodingFor names.
// Writing: ENC_AUTO writes UTF-16LE; the marks EF BB BF and FF FE go out at once, so that
// even a file into which nothing else is written holds one.
bool CWinFile::Open(bool bWrite)
{
    if (bWrite)
    {
        if (m_nEncoding == ENC_AUTO)
            m_nEncoding = ENC_UTF16LE;
        if (!CanConvert() || !OpenFile(true))
            return false;
        PutMark();
        return true;
    }
    const int nDetected = DetectInOpenFile(m_bMayDetectAlong);
    if (nDetected == ENC_AUTO)   // not even the detection pass could open it: no line
        return false;
    if (nDetected != DETECTED_ALONG)   // else the encoding read is a guess until SettleReading
    {
        m_nEncoding = ReadEncodingFor(m_nEncoding, nDetected);
        ConsoleProgress(g_szMsgDetected, GetEncodingName(nDetected), GetEncodingName(m_nEncoding));
    }
    if (!CanConvert() || CBaseFile::Seek(0, SEEK_SET) != 0)
    {
        Close();
        return false;
    }
    SkipByteOrderMark();
    return true;
}

// The mark of UTF-8 or UTF-16LE, unless the form says none.
void CWinFile::PutMark()
{
    if (m_Form.m_bNoMark)
        return;
    if (m_nEncoding == ENC_UTF8)
        PutBytes(UTF8_MARK, sizeof(UTF8_MARK));
    else if (m_nEncoding == ENC_UTF16LE)
        PutBytes(UTF16LE_MARK, sizeof(UTF16LE_MARK));
}

// The output so far is dropped; the file starts again with its mark.
bool CWinFile::StartOver()
{
    m_chPendingHigh = 0;
    m_chInlineUTF8 = m_nEncoding == ENC_UTF8 ? INLINE_UTF8_LIMIT : 0;
    if (!CBaseFile::StartOver())
        return false;
    PutMark();
    return true;
}

// The encoding is one of 1..6 and the system can convert it; else the reason is kept.
bool CWinFile::CanConvert()
{
    if (!IsKnownEncoding(m_nEncoding))
        SetErrorReason("unknown encoding");
    else if (!SelectCodePage())
        SetErrorReason(std::string("the system cannot convert ") + GetEncodingName(m_nEncoding));
    else
        return true;
    return false;
}

// The tables of a single-byte encoding; false when the system cannot convert that code page,
// so that no file is read or written as if it could.
bool CWinFile::SelectCodePage()
{
    m_pByteToUnicode = nullptr;
    m_pUnicodeToByte = nullptr;
    m_bCrLf = m_nEncoding != ENC_BK_SET && !m_Form.m_bLineFeeds;
    m_nLostByte = m_nEncoding == ENC_BK_SET ? ' ' : '?';
    m_chInlineUTF8 = m_nEncoding == ENC_UTF8 ? INLINE_UTF8_LIMIT : 0;
    if (m_nEncoding == ENC_BK_SET)
    {
        m_pByteToUnicode = GetBKSetTable();
        m_pUnicodeToByte = g_BKConversion.GetToBKTable();
    }
    else if (m_nEncoding == ENC_OEM866 || m_nEncoding == ENC_WIN1251 || m_nEncoding == ENC_KOI8_R)
    {
        const CCodePage& page = m_nEncoding == ENC_OEM866    ? CCodePage::Get866()
                              : m_nEncoding == ENC_WIN1251   ? CCodePage::Get1251()
                                                             : CCodePage::GetKoi8r();
        if (!page.IsReady())
            return false;
        m_pByteToUnicode = page.GetToUnicodeTable();
        m_pUnicodeToByte = page.GetFromUnicodeTable();
    }
    return true;
}

// FF FE (UTF-16LE) and EF BB BF (UTF-8) are stepped over; anything else is text and reading
// starts at byte 0. The other encodings read a mark as characters.
void CWinFile::SkipByteOrderMark()
{
    const bool bUTF8 = m_nEncoding == ENC_UTF8;
    if (!bUTF8 && m_nEncoding != ENC_UTF16LE)
        return;
    const uint8_t* pMark = bUTF8 ? UTF8_MARK : UTF16LE_MARK;
    const size_t nLength = bUTF8 ? sizeof(UTF8_MARK) : sizeof(UTF16LE_MARK);
    for (size_t i = 0; i < nLength; ++i)
    {
        if (GetRawByte() != pMark[i])
        {
            CBaseFile::Seek(0, SEEK_SET);   // also clears the end of a file shorter than a mark
            return;
        }
    }
}

void CWinFile::Close()
{
    FlushPendingHigh();
    StopDetectingAlong();
    m_chPendingLow = 0;
    CBaseFile::Close();
}

int CWinFile::Seek(int64_t nOffset, int nOrigin)
{
    FlushPendingHigh();
    m_chPendingLow = 0;
    return CBaseFile::Seek(nOffset, nOrigin);
}
