// streams/BKFile.h: text files of the BK editors. One byte per character in the BK set;
// space runs and line-end bytes belong to the converters.
#pragma once
#include "charset/BKCharset.h"
#include "io/BaseFile.h"

class CBKFile final : public CBaseFile
{
public:
    // nRunFormat tells a reader's converter how the editor codes its blank runs.
    explicit CBKFile(const CFileName& strName, ERunFormat nRunFormat = RUN_VORTEX);
    ~CBKFile() override;                          // closes the file
    // Bytes as they are, no line-end translation. A reader steps over the head of a BK tape
    // file: a load address and a length word that equals the size of the rest of the file.
    bool Open(bool bWrite) override;
    // Defined here, so that a converter's loop can take them in.
    uint16_t ReadChar() override   // failed read: 0, then IsEOF
    {
        const int b = GetRawByte();
        return b == EOF ? 0 : BKToUnicode(static_cast<uint8_t>(b));
    }
    bool WriteChar(uint16_t ch) override
    {
        const uint8_t b = UnicodeToBK(ch);
        if (b == ' ' && ch != ' ')                // a character the BK set lacks
            CountLossHere();
        return PutRawByte(b);
    }

private:
    void SkipTapeHead();
};
