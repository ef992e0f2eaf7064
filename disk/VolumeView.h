// disk/VolumeView.h: the bytes of one volume as its file system sees them: bounds-checked at
// every read, and un-inverted on the fly for a hard-disk partition. Every read of the readers
// goes through here, so nothing outside the image is ever touched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CVolumeView
{
public:
    CVolumeView(const uint8_t* pBytes, uint64_t nSize, uint8_t nXor)
        : m_pBytes(pBytes), m_nSize(nSize), m_nXor(nXor) {}

    uint64_t Size() const { return m_nSize; }
    bool Holds(uint64_t nOffset, uint64_t nLength) const
    { return nOffset <= m_nSize && nLength <= m_nSize - nOffset; }

    // A byte or little-endian word; 0 past the end (callers check Holds where 0 would mislead).
    uint8_t Byte(uint64_t nOffset) const
    { return nOffset < m_nSize ? uint8_t(m_pBytes[nOffset] ^ m_nXor) : 0; }
    uint16_t Word(uint64_t nOffset) const
    { return uint16_t(Byte(nOffset) | Byte(nOffset + 1) << 8); }
    uint32_t Dword(uint64_t nOffset) const
    { return uint32_t(Word(nOffset)) | uint32_t(Word(nOffset + 2)) << 16; }

    // nLength bytes from nOffset; fewer when the volume ends first.
    std::string Bytes(uint64_t nOffset, uint64_t nLength) const
    {
        std::string str;
        if (nOffset >= m_nSize)
            return str;
        const uint64_t nHeld = nLength < m_nSize - nOffset ? nLength : m_nSize - nOffset;
        str.resize(size_t(nHeld));
        for (size_t i = 0; i < str.size(); ++i)
            str[i] = char(m_pBytes[nOffset + i] ^ m_nXor);
        return str;
    }

    // Appends nLength bytes from nOffset to out; fewer when the volume ends first. Returns how
    // many were appended.
    uint64_t AppendTo(std::vector<uint8_t>& out, uint64_t nOffset, uint64_t nLength) const
    {
        if (nOffset >= m_nSize)
            return 0;
        const uint64_t nHeld = nLength < m_nSize - nOffset ? nLength : m_nSize - nOffset;
        const size_t nAt = out.size();
        out.insert(out.end(), m_pBytes + nOffset, m_pBytes + nOffset + nHeld);
        if (m_nXor != 0)
            for (size_t i = nAt; i < out.size(); ++i)
                out[i] = uint8_t(out[i] ^ m_nXor);
        return nHeld;
    }

    bool AllZero(uint64_t nOffset, uint64_t nLength) const
    {
        for (uint64_t i = 0; i < nLength; ++i)
            if (Byte(nOffset + i) != 0)
                return false;
        return true;
    }

private:
    const uint8_t* m_pBytes;
    uint64_t m_nSize;
    uint8_t m_nXor;   // 0xFF on a hard-disk partition, 0 elsewhere
};
