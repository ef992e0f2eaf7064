// charset/CodePage.h: the single-byte code pages 866 and 1251 and KOI8-R, byte for byte as the
// C library's converter (iconv) defines them. Each table is built once, on first use.
#pragma once
#include <cstdint>

class CCodePage
{
public:
    static const CCodePage& Get866();    // iconv's "IBM866"
    static const CCodePage& Get1251();   // iconv's "CP1251"
    static const CCodePage& GetKoi8r();  // iconv's "KOI8-R"

    // False when the system has no converter for the page; the tables are then unusable.
    bool IsReady() const { return m_bReady; }
    // U+FFFD for a byte that the page leaves undefined (0x98 in 1251).
    uint16_t ToUnicode(uint8_t b) const { return m_ToUnicode[b]; }
    // 0x3F for a code unit without an exact counterpart: no look-alikes.
    uint8_t FromUnicode(uint16_t ch) const { return m_FromUnicode[ch]; }
    // The same two as tables, for a stream that keeps them at hand.
    const uint16_t* GetToUnicodeTable() const { return m_ToUnicode; }
    const uint8_t* GetFromUnicodeTable() const { return m_FromUnicode; }

    CCodePage(const CCodePage&) = delete;
    CCodePage& operator=(const CCodePage&) = delete;

private:
    explicit CCodePage(const char* szIconvName);

    bool m_bReady = false;
    uint16_t m_ToUnicode[256];
    uint8_t m_FromUnicode[0x10000];
};
