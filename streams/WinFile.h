// streams/WinFile.h: PC text files in KOI8R (the BK set), code pages 866 and 1251, KOI8-R, UTF-8
// and UTF-16LE. Reading detects the encoding first and reports it; writing adds the byte-order
// mark of the Unicode encodings and stores a line feed as CR LF in every encoding but KOI8R,
// unless the file's form (CTextForm) says otherwise.
#pragma once
#include "charset/Encodings.h"
#include "charset/Utf8.h"
#include "io/BaseFile.h"

#include <memory>
#include <string>

class CEncodingDetector;

constexpr uint16_t LINE_FEED_CODE = 10;

// How a written file looks beyond its encoding: the switches of a Linux user. All off is the
// classic form: CR LF line ends, a byte-order mark in UTF-8 and UTF-16LE, tabs expanded.
struct CTextForm
{
    bool m_bLineFeeds = false;    // a line feed is stored as LF alone
    bool m_bNoMark = false;       // no byte-order mark at the start
    bool m_bTabs = false;         // a tab read is written as a tab (the converter asks KeepsTabs)
    bool m_bControls = false;     // a PC text's control codes are written as themselves
};

class CWinFile final : public CBaseFile
{
public:
    CWinFile(const CFileName& strName, int nEncoding);
    ~CWinFile() override;                         // closes the file
    bool Open(bool bWrite) override;              // reading prints the detection line
    void Close() override;                        // a UTF-8 high surrogate left alone: EF BF BD
    uint16_t ReadChar() override;                 // the common cases are defined below, so that
    bool WriteChar(uint16_t ch) override;         // a converter's loop can take them in
    // A control code below 32 written as itself (--keep-controls): its byte, in UTF-16LE its
    // unit, whatever the encoding's table does with it (the BK set draws them as pictures).
    bool WriteControl(uint16_t ch)
    {
        if (m_nEncoding == ENC_UTF16LE)
            return PutRawBytes(ch, 0);
        return (m_nEncoding != ENC_UTF8 || FlushPendingHigh()) && PutRawByte(ch);
    }
    // Also forgets a pending low surrogate; a writer first stores a waiting high one as EF BF BD.
    int Seek(int64_t nOffset, int nOrigin) override;

    // Lets Open put off the end of the detection until the text has been read (WinFileDetect.cpp):
    // for a converter that can convert the text again when SettleReading asks it to.
    void DetectAlong() { m_bMayDetectAlong = true; }
    bool SettleReading() override;
    bool StartOver() override;                    // and the mark again

    int GetEncoding() const { return m_nEncoding; }
    // For a writer, before Open.
    void SetTextForm(const CTextForm& form) { m_Form = form; }
    const CTextForm& GetTextForm() const { return m_Form; }
    bool KeepsTabs() const override { return m_Form.m_bTabs; }
    bool KeepsControls() const override { return m_Form.m_bControls; }

    // For block copies, once Open has chosen the encoding: a single-byte encoding's tables (null
    // in UTF-8 and UTF-16LE), whether a line feed is stored as CR LF, and whether half of a
    // surrogate pair waits (then the next character must go through ReadChar or WriteChar).
    const uint16_t* GetByteTable() const { return m_pByteToUnicode; }
    const uint8_t* GetCharTable() const { return m_pUnicodeToByte; }
    // The byte that a single-byte encoding writes for a character it lacks: '?' in the code
    // pages and KOI8-R, a space in the BK set.
    uint8_t GetLostByte() const { return m_nLostByte; }
    bool WritesCrLf() const { return m_bCrLf; }
    bool IsMidCharacter() const { return m_chPendingLow != 0 || m_chPendingHigh != 0; }
    // Names the encoding of the file by its byte-order mark or its letter statistics (1..6);
    // ENC_AUTO when the file cannot be opened at all. Opens the file by itself and leaves the
    // stream closed; prints nothing.
    int DetectEncoding();
    uint64_t GetByteCount() const { return m_nByteCount; }   // bytes the detection read

private:
    static constexpr int DETECTED_ALONG = -1;   // DetectInOpenFile: the verdict comes later

    int DetectInOpenFile(bool bMayGoAlong);
    bool FeedDetector(CEncodingDetector& detector, bool bFirstBuffer);
    int DecideDetection(CEncodingDetector& detector);
    bool GoAlong(const CEncodingDetector& detector);
    void OnRead(int64_t nPos, const uint8_t* p, size_t n) override;
    void StopDetectingAlong();
    // The next byte of the file, or -1; counts what it reads in m_nByteCount.
    int ReadDetectByte()
    {
        const int b = GetRawByte();
        if (b == EOF)
            return -1;
        ++m_nByteCount;
        return b;
    }
    void AddDetectCount(uint64_t n) { m_nByteCount += n; }   // bytes taken as a block
    void PutMark();
    bool CanConvert();
    bool SelectCodePage();
    void SkipByteOrderMark();
    uint16_t ReadUnicodeChar();
    uint16_t ReadUTF8Sequence(int nLead);
    uint16_t ReadUTF16Char();
    bool WriteOtherChar(uint16_t ch);
    bool WriteUTF8(uint16_t ch);
    bool WriteUTF16(uint16_t ch);
    bool PutUTF8(uint32_t nChar);
    bool PutBytes(const uint8_t* pBytes, size_t nLength);
    bool PutLineEnd();
    bool FlushPendingHigh();
    void SetPendingHigh(uint16_t ch)
    {
        m_chPendingHigh = ch;
        m_chInlineUTF8 = ch ? 0 : INLINE_UTF8_LIMIT;
    }

    static constexpr uint16_t INLINE_UTF8_LIMIT = 0x800;   // UTF-8 of 1 and 2 bytes below it

    int m_nEncoding;
    CTextForm m_Form;
    uint64_t m_nByteCount = 0;       // bytes the detection has read
    // Detecting along the reading: the detector, the file offset up to which it has been fed,
    // and the encoding asked for (m_nEncoding is a guess until SettleReading).
    bool m_bMayDetectAlong = false;
    std::unique_ptr<CEncodingDetector> m_pDetector;
    int64_t m_nFedEnd = 0;
    int m_nAsked = ENC_AUTO;
    // The single-byte encodings (KOI8R, 866, 1251, KOI8-R) once Open has chosen the encoding:
    // the character of each byte, the byte of each character, and whether a line feed is
    // stored as CR LF. Null in the Unicode encodings.
    const uint16_t* m_pByteToUnicode = nullptr;
    const uint8_t* m_pUnicodeToByte = nullptr;
    bool m_bCrLf = false;
    uint8_t m_nLostByte = '?';
    uint16_t m_chPendingLow = 0;     // second half of a surrogate pair read from UTF-8
    uint16_t m_chPendingHigh = 0;    // first half of a pair written to UTF-8, waiting for its mate
    int64_t m_nPendingHighAt = -1;   // its place in the input, counted if no mate comes
    // WriteChar encodes a code unit below this inline: INLINE_UTF8_LIMIT in a UTF-8 file with
    // no high surrogate waiting, 0 otherwise.
    uint16_t m_chInlineUTF8 = 0;
};

// The encoding a file is read in, given the one asked for and the one detected.
int ReadEncodingFor(int nAsked, int nDetected);

// A failed read gives 0 (0xFFFF in UTF-16LE); the caller finds IsEOF true and drops it.
inline uint16_t CWinFile::ReadChar()
{
    if (m_pByteToUnicode)
    {
        const int b = GetRawByte();
        return b == EOF ? 0 : m_pByteToUnicode[b];
    }
    return ReadUnicodeChar();
}

inline bool CWinFile::WriteChar(uint16_t ch)
{
    if (m_pUnicodeToByte)
    {
        if (ch == LINE_FEED_CODE && m_bCrLf)
            return PutLineEnd();
        const uint8_t b = m_pUnicodeToByte[ch];
        if (b == m_nLostByte && ch != m_nLostByte)   // a character the encoding lacks
            CountLossHere();
        return PutRawByte(b);
    }
    if (ch >= m_chInlineUTF8 || ch == LINE_FEED_CODE)
        return WriteOtherChar(ch);
    if (ch < 0x80)
        return PutRawByte(ch);
    return PutRawBytes(0xC0u | ch >> 6, 0x80u | (ch & 0x3Fu));
}
