// streams/BaseFile.h: the character stream interface that every reader and writer implements.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>

// File names are the bytes the system gives; they are opened and printed as they are.
using CFileName = std::string;

// How a reader's codes 1..8 stand for blank runs. The k-th code of a run (k = 0, 1, ...)
// weighs 1 in an Edasp file and 8^k in every other reader; only BK editor files mark
// their runs this way on purpose, which the BK writers' converters need to know.
enum ERunFormat
{
    RUN_NONE,     // codes 1..8 are control characters (Windows text, BASIC ASC)
    RUN_EDASP,    // run bytes add up: 7, 3 is ten blanks
    RUN_VORTEX,   // bijective base 8, least significant digit first: 1, 1, 1 is 73 blanks
};

class CBaseFile
{
public:
    explicit CBaseFile(const CFileName& strName);
    virtual ~CBaseFile();                         // closes the file
    CBaseFile(const CBaseFile&) = delete;
    CBaseFile& operator=(const CBaseFile&) = delete;

    virtual const CFileName& GetFileName() const;
    virtual int GetTab() const;
    virtual void SetTab(int n);                   // kept only for 2 <= n <= 16
    virtual bool Open(bool bWrite);               // false: a usable stream overrides it
    virtual void Close();                         // safe to call repeatedly
    virtual uint16_t ReadChar();
    virtual uint8_t ReadByte();                   // 0 when nothing could be read
    virtual uint16_t ReadWord();                  // little-endian; a lone last byte is the low half
    virtual bool WriteChar(uint16_t ch);
    virtual bool WriteByte(unsigned b);           // the low 8 bits are written
    virtual int64_t Tell();                       // byte position, 0 when closed
    virtual int Seek(int64_t nOffset, int nOrigin);
    virtual bool IsEOF();                         // closed, or a read went past the end

    ERunFormat GetRunFormat() const { return m_nRunFormat; }

protected:
    // Opens m_strName as a binary file into m_pFile. Reading accepts regular files only, so a
    // FIFO or a device never blocks the batch; writing creates or empties the file.
    bool OpenFile(bool bWrite) { return OpenFile(m_strName, bWrite); }
    bool OpenFile(const CFileName& strPath, bool bWrite);   // another file of the same stream
    // The raw byte calls of the derived streams' hot paths: no virtual dispatch, no locking.
    int GetRawByte() { return m_pFile ? getc_unlocked(m_pFile) : EOF; }
    bool PutRawByte(unsigned b)
    { return m_pFile && putc_unlocked(static_cast<int>(b & 0xFF), m_pFile) != EOF; }

    FILE* m_pFile = nullptr;
    CFileName m_strName;
    int m_nTab = 8;
    ERunFormat m_nRunFormat = RUN_NONE;

private:
    std::unique_ptr<char[]> m_pBuffer;           // stdio buffer of the open file
    bool m_bReading = false;                     // m_Id is registered as open for reading
    std::pair<dev_t, ino_t> m_Id{};
};
