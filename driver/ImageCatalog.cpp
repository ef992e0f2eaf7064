// driver/ImageCatalog.cpp: names, paths and kinds of the entries of a BK disk image.
#include "driver/ImageCatalog.h"

#include <algorithm>
#include <cstdio>

#include "charset/BKCharset.h"
#include "charset/Utf8.h"
#include "detect/BKFormatClassifier.h"
#include "detect/TextOrBinary.h"

namespace {
void AppendEscape(std::string& str, uint8_t b)
{
    // Four chars hold '%', two hex digits and the closing NUL: 0x2F becomes "%2F".
    char sz[4];
    std::snprintf(sz, sizeof sz, "%%%02X", b);
    str += sz;
}

// What the bytes of a file are: a text of a BK editor, plain text, or anything else.
EEntryKind KindOf(const std::vector<uint8_t>& bytes)
{
    // The editor formats are tried first, on all the bytes; only a file that is neither is sampled
    // as plain text.
    CBKFormatClassifier classifier(bytes.size());
    classifier.Feed(bytes.data(), bytes.size());
    switch (classifier.Decide())
    {
    case BK_VORTEX: return KIND_VORTEX;
    case BK_EDASP: return KIND_EDASP;
    case BK_NOT_EDITOR: break;
    }
    const size_t nSample = std::min(bytes.size(), TEXT_SAMPLE_SIZE);
    // An empty file has no sample and so counts as data, not text.
    const bool bText = nSample > 0 && IsTextSample(bytes.data(), nSample, nSample == bytes.size(), false);
    return bText ? KIND_TEXT : KIND_DATA;
}
} // namespace

const char* GetKindName(EEntryKind nKind)
{
    switch (nKind)
    {
    case KIND_DIR: return "dir";
    case KIND_VORTEX: return "Vortex";
    case KIND_EDASP: return "Edasp";
    case KIND_TEXT: return "text";
    case KIND_DATA: break;
    }
    return "data";
}

bool IsTextKind(EEntryKind nKind)
{
    return nKind == KIND_VORTEX || nKind == KIND_EDASP || nKind == KIND_TEXT;
}

std::string DecodeBKName(const std::string& strRaw)
{
    size_t nEnd = strRaw.size();
    // Trailing blanks are dropped, so "AB  " gives "AB"; blanks inside the name stay.
    while (nEnd > 0 && strRaw[nEnd - 1] == ' ')
        --nEnd;
    const std::string strName = strRaw.substr(0, nEnd);
    // Left as they are, these two would mean the current and the parent directory in a path.
    if (strName == "." || strName == "..")
        return strName == "." ? "%2E" : "%2E%2E";
    std::string str;
    for (const char c : strName)
    {
        const uint8_t b = static_cast<uint8_t>(c);
        // An escaped '/' cannot be taken for a path separator, and escaping '%' itself keeps a
        // literal "%2F" on the disk ("%252F" here) distinct from an escaped slash.
        if (b < 0x20 || b == '/' || b == '%' || (b >= 0x7F && b < 0xA0))
        {
            AppendEscape(str, b);
            continue;
        }
        uint8_t utf8[4];
        const int n = EncodeUtf8(BKToUnicode(b), utf8);
        str.append(reinterpret_cast<const char*>(utf8), static_cast<size_t>(n));
    }
    return str;
}

// On failure strRaw keeps the characters encoded before the refused one, so it is of use only when
// the result is true.
bool EncodeBKName(const std::string& strUtf8, std::string& strRaw, std::string& strReason)
{
    strRaw.clear();
    for (size_t i = 0; i < strUtf8.size();)
    {
        const uint8_t nLead = static_cast<uint8_t>(strUtf8[i]);
        CUtf8Lead lead{0, 0, 0};
        const bool bMulti = nLead >= 0x80 && GetUtf8Lead(nLead, lead);
        const int nTrail = bMulti ? lead.m_nTrail : 0;
        const uint8_t* pTrail = reinterpret_cast<const uint8_t*>(strUtf8.data()) + i + 1;
        // The length is tested before decoding, so a sequence cut off by the end of the string
        // becomes REPLACEMENT_CHAR and no byte past the end is read. A genuine U+FFFD in the name
        // is refused the same way.
        const uint32_t nChar = !bMulti ? nLead
            : i + 1 + static_cast<size_t>(nTrail) > strUtf8.size() ? REPLACEMENT_CHAR
            : DecodeUtf8(nLead, pTrail, nTrail);
        if ((nLead >= 0x80 && !bMulti) || nChar == REPLACEMENT_CHAR)
        {
            strReason = "the name is not UTF-8";
            return false;
        }
        const size_t nLength = 1 + static_cast<size_t>(nTrail);
        // 0x20 is what UnicodeToBK gives for a character the set lacks.
        const uint8_t b = nChar < 0x80 ? static_cast<uint8_t>(nChar)
                        : nChar > 0xFFFF ? 0x20 : UnicodeToBK(static_cast<uint16_t>(nChar));
        // A real space is below 0x80 and passes; 0x20 for any higher character means that it has
        // no BK code.
        if (nChar >= 0x80 && b == 0x20)
        {
            strReason = "the BK character set has no '" + strUtf8.substr(i, nLength) + "' for a name on the disk";
            return false;
        }
        strRaw += static_cast<char>(b);
        i += nLength;
    }
    return true;
}

// Each result holds the address of its volume and an index into that volume's entries, so it is
// usable only while the image keeps them in place. Files are all marked KIND_DATA until FindKinds
// looks at their contents.
std::vector<CListedEntry> ListEntries(const CDiskImage& image)
{
    std::vector<CListedEntry> listed;
    for (const CDiskVolume& volume : image.Volumes())
    {
        const std::vector<CDiskEntry>& entries = volume.catalog.entries;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (!IsListed(entries[i].state))
                continue;
            std::string strPath;
            for (const size_t n : EntryPath(volume.catalog, i))
                strPath += (strPath.empty() ? "" : "/") + DecodeBKName(entries[n].strName);
            // On a hard disk the partition number leads: "DIR/FILE" in partition 2 becomes
            // "2/DIR/FILE".
            const std::string strArgPath = image.IsHardDisk()
                ? std::to_string(volume.nPartition) + "/" + strPath : strPath;
            listed.push_back({&volume, i, strPath, strArgPath, entries[i].bDir ? KIND_DIR : KIND_DATA});
        }
    }
    return listed;
}

// Reads every listed file whole, which is why it is a separate step from ListEntries; directories
// keep their kind.
void FindKinds(const CDiskImage& image, std::vector<CListedEntry>& listed)
{
    for (CListedEntry& entry : listed)
        if (entry.nKind != KIND_DIR)
            entry.nKind = KindOf(image.ReadEntry(*entry.pVolume, entry.pVolume->catalog.entries[entry.nEntry]));
}

// For partition 1 of a hard disk "disk.img" this gives "disk.img#1"; any other image keeps its
// plain name.
std::string VolumeName(const std::string& strImage, const CDiskImage& image, const CDiskVolume& volume)
{
    return image.IsHardDisk() ? strImage + "#" + std::to_string(volume.nPartition) : strImage;
}
