// streams/BKFile.cpp: BK editor files, byte by byte through the BK character set.
#include "streams/BKFile.h"

#include "streams/BKCharset.h"

CBKFile::CBKFile(const CFileName& strName, ERunFormat nRunFormat) : CBaseFile(strName)
{
    m_nRunFormat = nRunFormat;
}

CBKFile::~CBKFile() { Close(); }

bool CBKFile::Open(bool bWrite) { return OpenFile(bWrite); }

uint16_t CBKFile::ReadChar()   // failed read: 0, then IsEOF
{
    const int b = GetRawByte();
    return b == EOF ? 0 : BKToUnicode(static_cast<uint8_t>(b));
}

bool CBKFile::WriteChar(uint16_t ch) { return PutRawByte(UnicodeToBK(ch)); }
