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

class CWinFile : public CBaseFile
{
public:
    CWinFile(const CFileName& strName, int nEncoding);
    ~CWinFile() override;                         // closes the file
    bool Open(bool bWrite) override;              // reading prints the detection line
    uint16_t ReadChar() override;
    bool WriteChar(uint16_t ch) override;
    int Seek(int64_t nOffset, int nOrigin) override;   // also forgets a pending low surrogate

    int GetEncoding() const { return m_nEncoding; }
    // Names the encoding of the file by its byte-order mark or its letter statistics (1..5).
    // Opens the file by itself and leaves the stream closed; prints nothing.
    int DetectEncoding();
    // The next byte of the file, or -1; counts what it reads in m_nByteCount.
    int ReadDetectByte();
    uint64_t GetByteCount() const { return m_nByteCount; }

private:
    uint16_t ReadUTF8Char();
    bool WriteUTF8(uint16_t ch);

    int m_nEncoding;
    uint64_t m_nByteCount = 0;
    uint16_t m_chPendingLow = 0;     // second half of a surrogate pair read from UTF-8
    uint16_t m_chPendingHigh = 0;    // first half of a pair written to UTF-8, waiting for its mate
};
