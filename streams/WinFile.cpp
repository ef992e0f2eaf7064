// streams/WinFile.cpp: placeholder bodies; the encodings land next.
#include "streams/WinFile.h"

const char* GetEncodingName(int) { return "Неизвестно"; }
CWinFile::CWinFile(const CFileName& strName, int nEncoding)
    : CBaseFile(strName), m_nEncoding(nEncoding) { m_nTab = 4; }
CWinFile::~CWinFile() { Close(); }
bool CWinFile::Open(bool) { return false; }
uint16_t CWinFile::ReadChar() { return 0; }
bool CWinFile::WriteChar(uint16_t) { return false; }
int CWinFile::Seek(int64_t nOffset, int nOrigin) { return CBaseFile::Seek(nOffset, nOrigin); }
int CWinFile::DetectEncoding() { return ENC_OEM866; }
int CWinFile::ReadDetectByte() { return -1; }
uint16_t CWinFile::ReadUTF8Char() { return 0; }
bool CWinFile::WriteUTF8(uint16_t) { return false; }
