// streams/BKFile.cpp: BK editor files, byte by byte through the BK character set.
#include "streams/BKFile.h"

CBKFile::CBKFile(const CFileName& strName, ERunFormat nRunFormat) : CBaseFile(strName)
{
    m_nRunFormat = nRunFormat;
}

CBKFile::~CBKFile() { Close(); }

namespace {
constexpr int64_t TAPE_HEAD = 4;   // load address and length, little-endian words
} // namespace

bool CBKFile::Open(bool bWrite)
{
    if (!OpenFile(bWrite))
        return false;
    if (!bWrite)
        SkipTapeHead();
    return true;
}

// Emulators and tape images keep a BK file as its load address, its length in bytes, then the
// data. Where the length word is the size of what follows it, the text starts at byte 4 and
// every position counts from there; otherwise reading starts at byte 0.
void CBKFile::SkipTapeHead()
{
    const int64_t nSize = GetOpenedSize();
    if (nSize < TAPE_HEAD)
        return;
    ReadWord();                                   // the load address, whatever it is
    if (ReadWord() == nSize - TAPE_HEAD)
        SetDataStart(TAPE_HEAD);                  // and here the data begins
    else
        CBaseFile::Seek(0, SEEK_SET);
}
