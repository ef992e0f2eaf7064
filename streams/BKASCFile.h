// streams/BKASCFile.h: a BASIC ASC file set as one character stream. The set is a 6-byte
// header file "<base>.bin" and chunk files "<base> #000.bin", "<base> #001.bin", ... Every
// file starts with two words, the load address 15854 and the number of data bytes; a chunk
// carries 256 bytes of text in the BK set, and the text ends with the byte 26.
#pragma once
#include "io/BaseFile.h"
#include "streams/AscSetOutput.h"

#include <array>

class CBKASCFile : public CBaseFile
{
public:
    explicit CBKASCFile(const CFileName& strName);   // reader: the header file; writer: any name
    ~CBKASCFile() override;                       // closes the open file; writes no chunk
    bool Open(bool bWrite) override;              // reading checks the header and chunk 0;
                                                  // writing starts the header file
    // A writer's files take their names together, once every one was written; after a chunk
    // that could not be written none does, and the old set stays.
    void Close() override;
    uint16_t ReadChar() override;                 // 26 once the text is over
    bool WriteChar(uint16_t ch) override;         // false when a full chunk could not be written
    int64_t Tell() override;                      // position in the current chunk's data
    int Seek(int64_t nOffset, int nOrigin) override;   // counted from the current chunk's data
    bool IsEOF() override;                        // the end flag only, never the chunk file's end
    bool WriteWord(uint16_t w);                   // low byte first

    bool FlushChunk();                            // writes the buffer as the next chunk file

private:
    bool OpenSet();                               // Open(true): the header file
    bool OpenChunk();                             // opens m_nChunk for reading, checks its words
    int NextByte();                               // the next data byte of the set, or -1 at its end

    bool m_bTextEnded = false;                    // the end byte 26 (or the set's end) read or written
    bool m_bSetOpen = false;                      // Open(true) succeeded: FlushChunk may create
    CAscSetOutput m_Set;                          // the files written, until Close
    bool m_bFlushFailed = false;                  // a chunk could not be written: drop the rest
    int m_nChunk = 0;                             // the current chunk, from 0
    int m_nCount = 0;                             // bytes of it read or filled, 0..256
    int64_t m_nSkip = 0;                          // bytes a Seek put past the current chunk
    CFileName m_strBase;
    std::array<uint8_t, 256> m_Buffer;            // the chunk being written
};
