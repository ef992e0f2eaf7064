// streams/BKFile.cpp: BK editor files, byte by byte through the BK character set.
#include "streams/BKFile.h"

CBKFile::CBKFile(const CFileName& strName, ERunFormat nRunFormat) : CBaseFile(strName)
{
    m_nRunFormat = nRunFormat;
}

CBKFile::~CBKFile() { Close(); }

bool CBKFile::Open(bool bWrite) { return OpenFile(bWrite); }
