// io/BaseFile.h: the character stream interface that every reader and writer implements.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>
#include <utility>

#include "io/FileName.h"
#include "io/OutputFile.h"

// How a reader's codes 1..8 stand for blank runs. The k-th code of a run (k = 0, 1, ...)
// weighs 1 in an Edasp file and 8^k in every other reader; only BK editor files mark
// their runs this way on purpose, which the BK writers' converters need to know.
enum ERunFormat
{
    RUN_NONE,     // codes 1..8 are control characters (Windows text, BASIC ASC)
    RUN_EDASP,    // run bytes add up: 7, 3 is ten blanks
    RUN_VORTEX,   // bijective base 8, least significant digit first: 1, 1, 1 is 73 blanks
};

// The characters that a stream could not carry as they were: a reader's ill-formed sequences
// read as U+FFFD, a writer's characters that its encoding lacks, written as its stand-in. The
// file offset (in the input) of the first one, -1 when it is not known.
struct CLosses
{
    uint64_t m_nCount = 0;
    int64_t m_nFirstAt = -1;
};

// The tab widths that a reader takes from the command line (-t); without one, Windows text
// reads with 4 and every other stream with 8.
constexpr int MIN_TAB_WIDTH = 2;
constexpr int MAX_TAB_WIDTH = 16;
inline bool IsTabWidth(int n) { return n >= MIN_TAB_WIDTH && n <= MAX_TAB_WIDTH; }

// A stream reads or writes its file through a buffer of its own over the file descriptor: the
// byte calls of the derived streams are a pointer step, and a Seek inside the buffer (the Vortex
// look-ahead goes back a few bytes at every line end) costs no system call. A writer writes a
// temporary file beside its own (OutputFile.h) and Close puts it in place once every write has
// succeeded; after a failed write Close removes it and the old file stays.
class CBaseFile
{
public:
    explicit CBaseFile(const CFileName& strName);
    virtual ~CBaseFile();                         // closes the file
    CBaseFile(const CBaseFile&) = delete;
    CBaseFile& operator=(const CBaseFile&) = delete;

    virtual const CFileName& GetFileName() const;
    virtual int GetTab() const;
    virtual void SetTab(int n);                   // kept only where IsTabWidth(n)
    virtual bool Open(bool bWrite);               // false: a usable stream overrides it
    virtual void Close();                         // safe to call repeatedly; a writer flushes and
                                                  // puts its file in place
    virtual uint16_t ReadChar();
    virtual uint8_t ReadByte();                   // 0 when nothing could be read
    virtual uint16_t ReadWord();                  // little-endian; a lone last byte is the low half
    virtual bool WriteChar(uint16_t ch);
    virtual bool WriteByte(unsigned b) { return PutRawByte(b); }   // the low 8 bits are written
    virtual int64_t Tell();                       // byte position from the data's start,
                                                  // 0 when closed
    virtual int Seek(int64_t nOffset, int nOrigin);   // 0 on success, -1 on failure
    // Closed, or a read met the end of the file or a read error. On an open file only a read
    // sets it, and it stays set until a Seek succeeds.
    virtual bool IsEOF() { return m_bEOF; }

    ERunFormat GetRunFormat() const { return m_nRunFormat; }
    // A writer that stores a tab as a tab (a Windows text in the form that asks for it): the
    // converter then writes a tab read as a tab instead of the spaces to the next stop.
    virtual bool KeepsTabs() const { return false; }
    // A writer that stores the control codes of a PC text as themselves (NUL, 1..8, a CR not
    // followed by LF, form feed, escape, ...) where the classic form drops or reinterprets them.
    virtual bool KeepsControls() const { return false; }

    // Block access, for a converter that moves many bytes at once (its block paths).
    // A reader's bytes not read yet, [return value, pEnd): refilled from the file when all are
    // read; null at the end of the file (IsEOF true then, as after a failed ReadChar).
    const uint8_t* PeekBytes(const uint8_t*& pEnd)
    {
        if (m_pNext >= m_pReadEnd)
        {
            if (FillAndGet() == EOF)
                return nullptr;
            --m_pNext;                            // FillAndGet took the first: give it back
        }
        pEnd = m_pReadEnd;
        return m_pNext;
    }
    void SkipTo(const uint8_t* p) { m_pNext = const_cast<uint8_t*>(p); }   // those up to p are read
    // A writer's room for at least nAtLeast bytes, [return value, pEnd): what the buffer holds is
    // written out first when the room is smaller. Null when nothing more can be written (closed,
    // a reader, a write failed). PutTo(p) says the bytes up to p are written.
    uint8_t* GetRoom(uint8_t*& pEnd, ptrdiff_t nAtLeast)
    {
        if (m_pWriteEnd - m_pNext < nAtLeast && !MakeRoom())
            return nullptr;
        pEnd = m_pWriteEnd;
        return m_pNext;
    }
    void PutTo(uint8_t* p) { m_pNext = p; }
    // Why the stream failed: its file could not be opened or written, or its output could not be
    // put in place. Empty while nothing failed.
    const std::string& GetErrorReason() const { return m_strError; }
    // True when strName leads (through links too) to a file that a stream of this process reads.
    static bool IsBeingRead(const CFileName& strName);
    // The same for the name strName in the folder fdFolder.
    static bool IsBeingRead(int fdFolder, const CFileName& strName);
    // A reader whose detection runs along the reading (CWinFile) ends it here: it reads what
    // the conversion left of the file, prints its detection line, and returns true when the
    // encoding found is not the one read so far: the stream is then back at the text's start,
    // in the new encoding, and the text must be converted again. Any other stream: false.
    virtual bool SettleReading() { return false; }
    // A writer whose output can still be taken back whole: a new temporary file, not a device
    // or a descriptor given. StartOver empties it and starts writing from byte 0 again; false
    // when it cannot (a write failed already).
    bool CanStartOver() const { return m_nFd >= 0 && m_bWriting && m_Output.IsPending(); }
    virtual bool StartOver();
    // Losses, counted where a character is replaced, never on the common path. A writer asks
    // its source (the reader, when the converter's caller named it) where the character just
    // read stands; a block path names the place itself. A reader counts a place once, however
    // often a look-ahead reads it.
    const CLosses& GetLosses() const { return m_Losses; }
    void ForgetLosses() { m_Losses = CLosses(); m_nLastReadLoss = -1; }
    void SetLossSource(const CBaseFile* pReader) { m_pLossSource = pReader; }
    void CountLoss(int64_t nAt)
    {
        if (m_Losses.m_nCount++ != 0)
            return;
        m_Losses.m_nFirstAt = nAt;
        (m_pLossSource ? m_pLossSource : this)->m_bKeepForPlaces = true;   // ReadRawAt after Close
    }
    // The place of the character just read from the source: its last byte.
    int64_t LossPlaceHere() const { return m_pLossSource ? m_pLossSource->FileOffset() - 1 : -1; }
    void CountLossHere() { CountLoss(LossPlaceHere()); }
    void CountReadLoss(int64_t nAt)
    {
        if (nAt <= m_nLastReadLoss)
            return;
        m_nLastReadLoss = nAt;
        CountLoss(nAt);
    }
    // A reader's file offset of a byte in its buffer (from PeekBytes), and of the next byte.
    int64_t FileOffsetAt(const uint8_t* p) const { return m_nBufferPos + (p - m_pBuffer.get()); }
    int64_t FileOffset() const { return FileOffsetAt(m_pNext); }
    int64_t GetDataStart() const { return m_nDataStart; }
    // Up to n bytes of a reader's file from nPos, whatever it has read; -1 on failure. A reader
    // that lost a character, or whose writer did, keeps its file for this after Close.
    ssize_t ReadRawAt(int64_t nPos, uint8_t* p, size_t n) const;
    // --strict: Close leaves the previous file of the name as it was when this writer or its
    // source lost a character; HeldBack tells that it did.
    void SetStrict(bool bStrict) { m_bStrict = bStrict; }
    bool HeldBack() const { return m_bHeldBack; }
    bool MustHoldBack() const { return m_bStrict && HasLosses(); }
    bool HasLosses() const
    {
        return m_Losses.m_nCount > 0 || (m_pLossSource && m_pLossSource->m_Losses.m_nCount > 0);
    }
    // --in-place: the writer replaces the file that its reader reads, and keeps its owner and
    // group where the process may set them.
    void ReplaceInPlace() { m_bInPlace = true; }
    // Opens use fd instead of the name: a reader reads the regular file that fd is open on
    // from its start (standard input spooled to a file), a writer writes to fd as it is
    // (standard output), in place. The stream works on a copy of fd and never closes fd itself.
    // The name stays what the stream is called in messages.
    void UseDescriptor(int fd) { m_nGivenFd = fd; }
    // A reader's opens read these bytes instead of a file (a file inside a disk image), through
    // the same buffer as a file's: Seek, Tell, the end, and ReadRawAt (after Close too) behave
    // as on a regular file of these bytes. They must stay alive and unchanged while the stream
    // is used. A writer ignores them.
    void UseBytes(const uint8_t* pBytes, size_t nSize)
    {
        m_bBytesGiven = true;
        m_pGivenBytes = pBytes;
        m_nGivenSize = static_cast<int64_t>(nSize);
    }

protected:
    // Opens m_strName as a binary file. Reading accepts regular files only, so a FIFO or a
    // device never blocks the batch; writing starts a new temporary file (or writes a device in
    // place) and refuses a file that a stream of this process is reading.
    bool OpenFile(bool bWrite) { return OpenFile(m_strName, bWrite); }
    bool OpenFile(const CFileName& strPath, bool bWrite);   // another file of the same stream
    // Writes to a descriptor that the derived stream created (the files of a set, which it puts
    // in place together); CloseFile closes it.
    void AttachWriter(int fd);
    // Closes the file in hand: a writer first writes out its buffer. False when a write or the
    // close failed (the reason is kept). A temporary output stays where it is.
    bool CloseFile();
    bool IsOpen() const { return m_nFd >= 0 || m_bOnBytes; }
    // A reader's data may begin after a head of its own (a BK tape file's load address and
    // length): Tell and Seek then count from nStart. OpenFile starts every file at 0.
    void SetDataStart(int64_t nStart) { m_nDataStart = nStart; }
    int64_t GetOpenedSize() const { return m_nOpenedSize; }   // a reader's size when opened
    // With bWatch, every read of the file into the buffer is shown to OnRead: nPos is the file
    // offset of the first of the n bytes at p.
    void WatchReads(bool bWatch) { m_bWatchReads = bWatch; }
    virtual void OnRead(int64_t nPos, const uint8_t* p, size_t n);
    void SetErrorReason(const std::string& strReason) { m_strError = strReason; }
    void MarkHeldBack() { m_bHeldBack = true; }   // a set output that --strict kept back
    void SetErrorFromErrno(int nError);
    void ClearErrorReason() { m_strError.clear(); }
    // The raw byte calls of the derived streams' hot paths: no virtual dispatch, no locking.
    // EOF when nothing could be read (closed, a writer, the end, an error).
    int GetRawByte() { return m_pNext < m_pReadEnd ? *m_pNext++ : FillAndGet(); }
    // Steps back over the byte that the last GetRawByte returned (only right after one that
    // returned a byte): the buffer still holds it, even when that call refilled the buffer.
    void UngetRawByte() { --m_pNext; }
    // False when the byte could not be written (closed, a reader, a failed write).
    bool PutRawByte(unsigned b)
    {
        if (m_pNext >= m_pWriteEnd)
            return FlushAndPut(b);
        *m_pNext++ = static_cast<uint8_t>(b);
        return true;
    }
    // Two bytes at once, as two PutRawByte calls would write them (a failed first one stops).
    bool PutRawBytes(unsigned b0, unsigned b1)
    {
        uint8_t* p = m_pNext;
        if (m_pWriteEnd - p < 2)
            return PutRawByte(b0) && PutRawByte(b1);
        p[0] = static_cast<uint8_t>(b0);
        p[1] = static_cast<uint8_t>(b1);
        m_pNext = p + 2;
        return true;
    }

    CFileName m_strName;
    int m_nTab = 8;
    ERunFormat m_nRunFormat = RUN_NONE;

private:
    int OpenGivenDescriptor(bool bWrite, struct stat& st);
    void StartReading(int64_t nSize);
    ssize_t ReadInput(uint8_t* p, size_t n);
    int FillAndGet();
    bool FlushAndPut(unsigned b);
    bool MakeRoom();
    bool Flush();

    // Reading: the bytes m_pBuffer..m_pReadEnd stand at the file offset m_nBufferPos, and the
    // descriptor stands right after them; m_pWriteEnd is m_pBuffer. Writing: m_pBuffer..m_pNext
    // wait for the descriptor, which stands at m_nBufferPos; m_pReadEnd is m_pBuffer. Closed:
    // all three are null, so both byte calls take their slow path and fail.
    uint8_t* m_pNext = nullptr;
    uint8_t* m_pReadEnd = nullptr;
    uint8_t* m_pWriteEnd = nullptr;
    int64_t m_nBufferPos = 0;
    int64_t m_nDataStart = 0;                    // the file offset that Tell calls 0
    int64_t m_nOpenedSize = 0;
    int m_nFd = -1;
    int m_nGivenFd = -1;                         // UseDescriptor's, or -1: open by name
    bool m_bBytesGiven = false;                  // UseBytes named them (none, perhaps)
    const uint8_t* m_pGivenBytes = nullptr;
    int64_t m_nGivenSize = 0;
    bool m_bOnBytes = false;                     // a reader open on the given bytes (no descriptor)
    int64_t m_nBytesAt = 0;                      // where the next read of them starts
    bool m_bWriting = false;
    bool m_bEOF = true;                          // also whenever no file is open
    bool m_bBufferAtEnd = false;                 // the buffer's last byte is the file's last
    bool m_bWatchReads = false;                  // reads go to OnRead
    bool m_bWriteFailed = false;                 // nothing more goes to this file
    int m_nWriteError = 0;                       // errno of the failed write
    std::unique_ptr<uint8_t[]> m_pBuffer;
    COutputFile m_Output;                        // the file being written, until Close
    std::string m_strError;
    CLosses m_Losses;
    int64_t m_nLastReadLoss = -1;
    const CBaseFile* m_pLossSource = nullptr;
    mutable bool m_bKeepForPlaces = false;
    int m_nKeptFd = -1;                          // a closed reader's file, kept for ReadRawAt
    bool m_bStrict = false;
    bool m_bHeldBack = false;
    bool m_bInPlace = false;
    bool m_bReading = false;                     // m_Id is registered as open for reading
    std::pair<dev_t, ino_t> m_Id{};
};
