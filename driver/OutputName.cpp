// driver/OutputName.cpp: the output name of a file: its extension replaced by the output
// mode's, or the mode's added when the name has none or already has that one.
#include "driver/OutputName.h"

#include "driver/Modes.h"

namespace {
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return i == a.size() && !b[i];
}
} // namespace

CFileName DeriveOutputName(const CFileName& strInName, uint16_t chOutMode)
{
    const char* szExtension = GetOutputExtension(chOutMode);
    CFileName strOutName = strInName;
    // Only the last path component has an extension: ./dir.v2/readme gains one.
    const size_t nSlash = strOutName.rfind('/');
    const size_t nBase = nSlash == std::string::npos ? 0 : nSlash + 1;
    const size_t nDot = strOutName.rfind('.');
    if (nDot == std::string::npos || nDot < nBase
        || EqualIgnoringCase(strOutName.substr(nDot), szExtension))
        strOutName += szExtension;   // story.txt becomes story.txt.txt: never the input's name
    else
        strOutName.replace(nDot, std::string::npos, szExtension);
    return strOutName;
}
