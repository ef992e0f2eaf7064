// disk/WriteCommon.cpp: words, names, soundness, paths and refusals shared by the writers.
#include "disk/WriteCommon.h"

#include <cstdio>

// Gives the volume writers stateless helpers over an image held as a byte vector and over its
// parsed catalog. Words are stored low byte first; one that does not fit in the vector reads as 0
// and is not written. The name and catalog checks answer with a reason text, where an empty string
// means the check passed. CatalogSoundness walks the units OwnedUnits lists and leaves an owner
// map for its caller. NoRoom and CatalogFull compose their texts and build their results through
// Refused.
uint16_t GetWord(const std::vector<uint8_t>& bytes, uint64_t nOffset)
{
    if (nOffset + 1 >= bytes.size())
        return 0;
    return uint16_t(bytes[nOffset] | bytes[nOffset + 1] << 8);
}

void SetWord(std::vector<uint8_t>& bytes, uint64_t nOffset, uint16_t nWord)
{
    // Both bytes must fit: at the last byte of the vector nothing is written, so a word is never
    // half changed.
    if (nOffset + 1 >= bytes.size())
        return;
    bytes[nOffset] = uint8_t(nWord & 0xFF);
    bytes[nOffset + 1] = uint8_t(nWord >> 8);
}

void SetField(std::vector<uint8_t>& bytes, uint64_t nOffset, const std::string& strText,
              uint32_t nLength)
{
    // The field is also clipped at the end of the vector, which is never grown.
    for (uint32_t i = 0; i < nLength && nOffset + i < bytes.size(); ++i)
        bytes[nOffset + i] = i < strText.size() ? uint8_t(strText[i]) : uint8_t(' ');
}

std::string Thousands(uint64_t n)
{
    std::string str = std::to_string(n);
    // Inserting from the right keeps the positions still to come valid: 1234567 becomes 1234,567
    // at i = 7, then 1,234,567 at i = 4.
    for (size_t i = str.size(); i > 3; i -= 3)
        str.insert(i - 3, ",");
    return str;
}

std::string NameBytesReason(const std::string& strName)
{
    for (char ch : strName)
    {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // fail the first test, KOI-8 letters included.
        const uint8_t b = uint8_t(ch);
        // Control bytes, 0x7F (the MK-DOS directory mark) and 0x80..0x9F are in no BK name.
        if (b < 0x20 || b == 0x7F || (b >= 0x80 && b < 0xA0))
        {
            char sz[64];
            std::snprintf(sz, sizeof sz, "byte 0x%02X cannot stand in a BK name", b);
            return sz;
        }
    }
    return "";
}

namespace {
std::string TrimRight(std::string str)
{
    while (!str.empty() && str.back() == ' ')
        str.pop_back();
    return str;
}
} // namespace

// strLegal is written only on success; on failure the caller's string stays as it was.
bool LegalName83(const std::string& strName, std::string& strLegal, std::string& strReason)
{
    strReason = NameBytesReason(strName);
    if (!strReason.empty())
        return false;
    const size_t nDot = strName.rfind('.');
    // A dot in first place starts no extension: .ABC is all base and becomes _ABC, while A.B.C
    // splits at its last dot and becomes A_B.C.
    const bool bExt = nDot != std::string::npos && nDot > 0;
    std::string strBase = bExt ? strName.substr(0, nDot) : strName;
    std::string strExt = bExt ? strName.substr(nDot + 1) : "";
    for (char& ch : strBase)
        if (ch == '.')
            ch = '_';
    // Blanks are trimmed after the cut, because the cut can expose one: ABCDEFG HI is cut to eight
    // bytes ending in a blank, then becomes ABCDEFG.
    strBase = TrimRight(strBase.substr(0, 8));
    strExt = TrimRight(strExt.substr(0, 3));
    if (strBase.empty())
    {
        strReason = "an empty name";
        return false;
    }
    strLegal = strExt.empty() ? strBase : strBase + "." + strExt;
    return true;
}

// The other fields keep their defaults, so strLegalName is still empty in this result.
CPutResult Done(EPutOutcome outcome, uint16_t nLoad)
{
    CPutResult result;
    result.outcome = outcome;
    result.nLoad = nLoad;
    return result;
}

// The outcome is not set here: a new CPutResult already starts as Refused.
CPutResult Refused(EPutRefusal refusal, const std::string& strName, std::string strReason)
{
    CPutResult result;
    result.refusal = refusal;
    result.strLegalName = strName;
    result.strReason = std::move(strReason);
    return result;
}

CPutResult NoRoom(const std::string& strName, uint64_t nFree, uint64_t nNeeded, bool bContiguous)
{
    CPutResult result = Refused(EPutRefusal::NoRoom, strName,
                                "no room for " + strName + " (" + Thousands(nFree) + " bytes free"
                                + (bContiguous ? " in one run, " : ", ") + Thousands(nNeeded)
                                + " needed)");
    result.nFreeBytes = nFree;
    result.nNeededBytes = nNeeded;
    result.bContiguous = bContiguous;
    return result;
}

CPutResult CatalogFull(const std::string& strName, uint32_t nRecords)
{
    CPutResult result = Refused(EPutRefusal::CatalogFull, strName,
                                "no room in the catalog for " + strName + " (all "
                                + Thousands(nRecords) + " records in use)");
    result.nCatalogRecords = nRecords;
    return result;
}

// A run from unit 10 with nUnits 3 gives 10, 11 and 12; an entry of zero units owns nothing.
std::vector<uint32_t> OwnedUnits(const CDiskEntry& entry, bool bChain)
{
    if (bChain)
        return entry.chain;
    std::vector<uint32_t> units;
    for (uint32_t n = 0; n < entry.nUnits; ++n)
        units.push_back(entry.nFirstUnit + n);
    return units;
}

// Stops at the first fault, so owner is complete only when the result is empty.
std::string CatalogSoundness(const CDiskCatalog& catalog, uint32_t nFirstData, uint32_t nUnits,
                             bool bChain, std::vector<int>& owner)
{
    owner.assign(nUnits, -1);
    for (size_t i = 0; i < catalog.entries.size(); ++i)
    {
        const CDiskEntry& entry = catalog.entries[i];
        // Bad entries are checked along with the listed ones, so a file lying over a bad run
        // counts as an overlap.
        if (!IsListed(entry.state) && entry.state != EEntryState::Bad)
            continue;
        if (entry.nWarnings & WARN_CHAIN_LOOP)
            return "the cluster chain of " + entry.strName + " loops";
        if (entry.nWarnings & WARN_DIR_LOOP)
            return "the directory tree loops at " + entry.strName;
        // Without chains a directory claims no units; with them its clusters are checked like a
        // file's.
        if (entry.bDir && !bChain)
            continue;
        for (uint32_t nUnit : OwnedUnits(entry, bChain))
        {
            // This bound must be tested first, since nUnit indexes owner below.
            if (nUnit >= nUnits)
                return entry.strName + " lies past the size the catalog states";
            if (nUnit < nFirstData)
                return entry.strName + " lies in the catalog area";
            if (owner[nUnit] >= 0)
                return entry.strName + " and " + catalog.entries[size_t(owner[nUnit])].strName
                       + " overlap";
            // The map holds the entry's index in the catalog, which lets a later overlap name both
            // files.
            owner[nUnit] = int(i);
        }
    }
    return "";
}

std::string CatalogCutReason(const CDiskCatalog& catalog)
{
    if (!catalog.warnings.empty())
        return catalog.warnings[0];
    // Only listed directories count here; a plain file running past the end does not make the
    // catalog itself incomplete.
    for (const CDiskEntry& entry : catalog.entries)
        if (entry.bDir && IsListed(entry.state) && (entry.nWarnings & WARN_PAST_END))
            return "the catalog runs past the end of the image";
    return "";
}

// nDir must be a real entry index; the root's -1 would index outside the entries.
std::string DirNumberReason(const CDiskCatalog& catalog, int nDir, uint8_t nRootNumber,
                            uint8_t nLow, uint8_t nHigh)
{
    const CDiskEntry& dir = catalog.entries[size_t(nDir)];
    const uint8_t n = dir.nDirNumber;
    if (n == nRootNumber)
        return dir.strName + " has the directory number of the root";
    if (n < nLow || n > nHigh)
        return dir.strName + " has a directory number no file record can name";
    // Only earlier directories are compared, so of two sharing a number the first passes and the
    // second is refused.
    for (int i = 0; i < nDir; ++i)
    {
        const CDiskEntry& entry = catalog.entries[size_t(i)];
        if (entry.bDir && IsListed(entry.state) && entry.nDirNumber == n)
            return dir.strName + " and " + entry.strName + " share a directory number";
    }
    return "";
}

// With duplicate names the first in catalog order is returned.
int FindChild(const CDiskCatalog& catalog, int nDir, const std::string& strName, bool bFoldCase)
{
    for (size_t i = 0; i < catalog.entries.size(); ++i)
    {
        const CDiskEntry& entry = catalog.entries[i];
        if (!IsListed(entry.state) || entry.nParent != nDir || entry.strName.size() != strName.size())
            continue;
        bool bSame = true;
        for (size_t n = 0; n < strName.size() && bSame; ++n)
        {
            char a = entry.strName[n], b = strName[n];
            // Only ASCII a to z folds, by subtracting 32 (97 becomes 65); KOI-8 letters above 0x7F
            // must match exactly.
            if (bFoldCase && a >= 'a' && a <= 'z')
                a = char(a - 32);
            if (bFoldCase && b >= 'a' && b <= 'z')
                b = char(b - 32);
            bSame = a == b;
        }
        if (bSame)
            return int(i);
    }
    return -1;
}
