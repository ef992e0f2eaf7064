// streams/BKASCFile.cpp: reading and writing BASIC ASC file sets chunk by chunk.
#include "streams/BKASCFile.h"

#include "charset/BKCharset.h"
#include "streams/AscNames.h"

namespace {
constexpr uint16_t LOAD_ADDRESS = 15854;   // 036756: where the BK loads every file of a set
constexpr uint16_t HEADER_BYTES = 2;       // the header file's data: one zero word
constexpr int64_t HEADER_SIZE = 6;
constexpr int64_t FILE_HEAD = 4;           // load address and byte count before the data
constexpr int CHUNK_BYTES = 256;
constexpr uint8_t END_BYTE = 26;
constexpr uint8_t FILL_BYTE = ' ';         // the rest of the last chunk
} // namespace

CBKASCFile::CBKASCFile(const CFileName& strName) : CBaseFile(strName)
{
    m_Buffer.fill(FILL_BYTE);
}

CBKASCFile::~CBKASCFile() { Close(); }

bool CBKASCFile::Open(bool bWrite)
{
    m_bTextEnded = false;
    m_bSetOpen = false;
    m_bFlushFailed = false;
    m_nChunk = 0;
    m_nCount = 0;
    m_nSkip = 0;
    if (bWrite)
        return OpenSet();
    if (!OpenFile(m_strName, false))
        return false;
    const bool bHeader = CBaseFile::Seek(0, SEEK_END) == 0 && CBaseFile::Tell() == HEADER_SIZE
                         && CBaseFile::Seek(0, SEEK_SET) == 0
                         && ReadWord() == LOAD_ADDRESS && ReadWord() == HEADER_BYTES
                         && ReadWord() == 0;
    CloseFile();
    if (!bHeader || !MakeAscReaderBase(m_strName, m_strBase))
    {
        SetErrorReason("not a BASIC ASC header file");
        return false;
    }
    if (OpenChunk())
        return true;
    SetErrorReason("chunk 0 " + (GetErrorReason().empty() ? std::string("is not a BASIC ASC chunk file")
                                                           : "cannot be read: " + GetErrorReason()));
    return false;
}

// The header file, under its temporary name until Close.
bool CBKASCFile::OpenSet()
{
    m_Buffer.fill(FILL_BYTE);
    m_strBase = MakeAscWriterBase(m_strName);
    if (IsBeingRead(MakeAscHeaderName(m_strBase)))
    {
        SetErrorReason("its header file is being read");
        return false;
    }
    const int fd = m_Set.CreateHeader(m_strBase);
    if (fd < 0)
    {
        SetErrorFromErrno(errno);
        return false;
    }
    AttachWriter(fd);
    WriteWord(LOAD_ADDRESS);
    WriteWord(HEADER_BYTES);
    WriteWord(0);
    if (!CloseFile())
    {
        m_Set.Discard();
        return false;
    }
    ClearErrorReason();
    m_bSetOpen = true;
    return true;
}

// A chunk that is refused is closed at once, so nothing of it is ever read as text.
bool CBKASCFile::OpenChunk()
{
    m_nCount = 0;
    if (!OpenFile(MakeAscChunkName(m_strBase, m_nChunk), false))
        return false;
    if (ReadWord() == LOAD_ADDRESS && ReadWord() == CHUNK_BYTES)
        return true;
    CloseFile();
    return false;
}

void CBKASCFile::Close()
{
    CBaseFile::Close();
    if (!m_bSetOpen)
        return;
    m_bSetOpen = false;
    std::string strReason;
    if (m_bFlushFailed)
        m_Set.Discard();
    else if (MustHoldBack())
    {
        m_Set.Discard();
        MarkHeldBack();
    }
    else if (!m_Set.Commit(strReason))
        SetErrorReason(strReason);
}

// Moves to the next chunk once 256 bytes of this one are read. A missing or foreign chunk, and
// a chunk whose data stops short, end the text.
int CBKASCFile::NextByte()
{
    if (m_nCount >= CHUNK_BYTES)
    {
        ++m_nChunk;
        if (!OpenChunk())
        {
            ClearErrorReason();   // a missing or foreign chunk is the end of the text
            m_bTextEnded = true;
            return -1;
        }
    }
    const int b = GetRawByte();
    if (b == EOF)
    {
        m_bTextEnded = true;
        return -1;
    }
    ++m_nCount;
    return b;
}

uint16_t CBKASCFile::ReadChar()
{
    if (m_bTextEnded)
        return END_BYTE;
    for (; m_nSkip > 0; --m_nSkip)   // bytes a Seek stepped over: not text, not even a 26
        if (NextByte() < 0)
            return END_BYTE;
    const int b = NextByte();
    if (b < 0 || b == END_BYTE)
    {
        m_bTextEnded = true;
        return END_BYTE;
    }
    return BKToUnicode(static_cast<uint8_t>(b));
}

// A full buffer goes out only when the next character arrives. Once a chunk could not be
// written the rest of the text is dropped, so no later chunk stands where that one is missing.
bool CBKASCFile::WriteChar(uint16_t ch)
{
    if (m_nCount >= CHUNK_BYTES && (m_bFlushFailed || !FlushChunk()))
    {
        m_bFlushFailed = true;
        return false;
    }
    if (ch == END_BYTE)
        m_bTextEnded = true;
    const uint8_t b = ch == END_BYTE ? END_BYTE : UnicodeToBK(ch);
    if (b == ' ' && ch != ' ')                    // a character the BK set lacks
        CountLossHere();
    m_Buffer[static_cast<size_t>(m_nCount++)] = b;
    return true;
}

// The chunk goes to its temporary file; a chunk that cannot be written fails the whole set.
bool CBKASCFile::FlushChunk()
{
    if (!m_bSetOpen || m_bFlushFailed)
        return false;
    const int fd = m_Set.CreateChunk();
    if (fd >= 0)
    {
        AttachWriter(fd);
        WriteWord(LOAD_ADDRESS);
        WriteWord(CHUNK_BYTES);
        for (const uint8_t b : m_Buffer)
            PutRawByte(b);
    }
    else
        SetErrorFromErrno(errno);
    if (fd < 0 || !CloseFile())
    {
        SetErrorReason("chunk " + std::to_string(m_nChunk) + " could not be written: "
                       + GetErrorReason());
        m_bFlushFailed = true;
        return false;
    }
    m_Buffer.fill(FILL_BYTE);
    ++m_nChunk;
    m_nCount = 0;
    return true;
}

bool CBKASCFile::WriteWord(uint16_t w)
{
    return PutRawByte(w & 0xFF) && PutRawByte(static_cast<unsigned>(w >> 8));
}

int64_t CBKASCFile::Tell()
{
    if (!IsOpen())
        return 0;
    return CBaseFile::Tell() - FILE_HEAD + m_nSkip;
}

// The byte count follows the new position, so the chunk is left after its last byte and the
// text goes on in the next one. A position past this chunk is reached by stepping over the
// bytes of the following chunks when the next character is read.
int CBKASCFile::Seek(int64_t nOffset, int nOrigin)
{
    if (!IsOpen())
        return 0;
    int64_t nTarget = nOffset;
    if (nOrigin == SEEK_CUR)
        nTarget += Tell();
    else if (nOrigin == SEEK_END)
    {
        const int64_t nHere = CBaseFile::Tell();
        if (CBaseFile::Seek(0, SEEK_END) != 0)
            return -1;
        nTarget += CBaseFile::Tell() - FILE_HEAD;
        CBaseFile::Seek(nHere, SEEK_SET);
    }
    else if (nOrigin != SEEK_SET)
        return -1;
    if (nTarget < 0)
        return -1;
    const int64_t nInChunk = nTarget < CHUNK_BYTES ? nTarget : CHUNK_BYTES;
    const int nResult = CBaseFile::Seek(nInChunk + FILE_HEAD, SEEK_SET);
    if (nResult != 0)
        return nResult;
    m_nCount = static_cast<int>(nInChunk);
    m_nSkip = nTarget - nInChunk;
    return 0;
}

bool CBKASCFile::IsEOF() { return m_bTextEnded; }
