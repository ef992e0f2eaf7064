// streams/WinFile.h: PC text files in KOI8R (the BK set), code pages 866 and 1251, UTF-8 and
// UTF-16LE. Reading detects the encoding first and reports it; writing adds the byte-order mark
// of the Unicode encodings and stores a line feed as CR LF in every encoding but KOI8R.
#pragma once
#include "streams/BaseFile.h"

#include <string>

enum
{
    ENC_AUTO = 0,
    ENC_KOI8R = 1,
    ENC_OEM866 = 2,
    ENC_WIN1251 = 3,
    ENC_UTF8 = 4,
    ENC_UTF16LE = 5,
};

// The display name of an encoding code; "Неизвестно" for anything but 1..5.
const char* GetEncodingName(int nEncoding);

class CCodePage;

class CWinFile : public CBaseFile
{
public:
    CWinFile(const CFileName& strName, int nEncoding);
    ~CWinFile() override;                         // closes the file
    bool Open(bool bWrite) override;              // reading prints the detection line
    void Close() override;                        // a UTF-8 high surrogate left alone: EF BF BD
    uint16_t ReadChar() override;
    bool WriteChar(uint16_t ch) override;
    // Also forgets a pending low surrogate; a writer first stores a waiting high one as EF BF BD.
    int Seek(int64_t nOffset, int nOrigin) override;

    int GetEncoding() const { return m_nEncoding; }
    // Names the encoding of the file by its byte-order mark or its letter statistics (1..5);
    // ENC_AUTO when the file cannot be opened at all. Opens the file by itself and leaves the
    // stream closed; prints nothing.
    int DetectEncoding();
    // The next byte of the file, or -1; counts what it reads in m_nByteCount.
    int ReadDetectByte()
    {
        const int b = GetRawByte();
        if (b == EOF)
            return -1;
        ++m_nByteCount;
        return b;
    }
    uint64_t GetByteCount() const { return m_nByteCount; }

private:
    bool SelectCodePage();
    void SkipByteOrderMark();
    uint16_t ReadUTF8Char();
    uint16_t ReadUTF16Char();
    bool WriteUTF8(uint16_t ch);
    bool WriteUTF16(uint16_t ch);
    bool WriteCodePage(uint16_t ch);
    bool PutUTF8(uint32_t nChar);
    bool PutBytes(const uint8_t* pBytes, size_t nLength);
    bool FlushPendingHigh();

    int m_nEncoding;
    uint64_t m_nByteCount = 0;
    const CCodePage* m_pCodePage = nullptr;   // 866 or 1251 while such a file is open
    uint16_t m_chPendingLow = 0;     // second half of a surrogate pair read from UTF-8
    uint16_t m_chPendingHigh = 0;    // first half of a pair written to UTF-8, waiting for its mate
};
