// disk/Volume.cpp: names of file systems and warnings, and paths through a catalog.
#include "disk/Volume.h"

const char* FileSystemName(EFileSystem fs)
{
    switch (fs)
    {
    case EFileSystem::MkDos:  return "MK-DOS";
    case EFileSystem::Csidos: return "CSIDOS";
    case EFileSystem::Andos:  return "ANDOS";
    }
    return "";
}

bool IsListed(EEntryState state)
{
    return state == EEntryState::Live || state == EEntryState::Protected
        || state == EEntryState::System;
}

std::vector<const char*> WarningTexts(uint8_t nWarnings)
{
    static const struct { uint8_t nBit; const char* szText; } s_texts[] =
    {
        {WARN_PAST_END,    "points past the end of the image"},
        {WARN_CHAIN_LOOP,  "its cluster chain loops"},
        {WARN_DIR_LOOP,    "its directory tree loops"},
        {WARN_OVER_BLOCKS, "claims more bytes than its blocks hold"},
        {WARN_ORPHAN,      "its directory is not in the catalog"},
    };
    std::vector<const char*> texts;
    for (const auto& text : s_texts)
        if (nWarnings & text.nBit)
            texts.push_back(text.szText);
    return texts;
}

std::vector<size_t> EntryPath(const CDiskCatalog& catalog, size_t nEntry)
{
    std::vector<size_t> path;
    // The readers leave no loop in the parents; the bound keeps a hand-made model finite too.
    for (int n = int(nEntry); n >= 0 && size_t(n) < catalog.entries.size()
         && path.size() <= catalog.entries.size(); n = catalog.entries[size_t(n)].nParent)
        path.insert(path.begin(), size_t(n));
    return path;
}
