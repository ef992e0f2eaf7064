// disk/WriteCommon.h: what the three file systems' writers share: words in a byte vector, names
// made legal, the soundness of a catalog, paths through it, the refusals and their texts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "disk/VolumeWriter.h"

uint16_t GetWord(const std::vector<uint8_t>& bytes, uint64_t nOffset);
void SetWord(std::vector<uint8_t>& bytes, uint64_t nOffset, uint16_t nWord);
// strText blank-padded or cut to nLength bytes at nOffset.
void SetField(std::vector<uint8_t>& bytes, uint64_t nOffset, const std::string& strText,
              uint32_t nLength);

// "7,654": digits grouped by three.
std::string Thousands(uint64_t n);

// "" when every byte of strName can stand in a BK name (0x20..0x7E, 0xA0..0xFF), else why not.
std::string NameBytesReason(const std::string& strName);
// An 8.3 name: the base cut at 8 and the extension (after the last dot) at 3, trailing blanks
// dropped, dots inside the base made `_`; "base" or "base.ext".
bool LegalName83(const std::string& strName, std::string& strLegal, std::string& strReason);

// A refusal and its reason.
CPutResult Refused(EPutRefusal refusal, const std::string& strName, std::string strReason);
// A file put in (Added, Replaced) or kept, with the load address it has on the disk.
CPutResult Done(EPutOutcome outcome, uint16_t nLoad);
CPutResult NoRoom(const std::string& strName, uint64_t nFree, uint64_t nNeeded, bool bContiguous);
CPutResult CatalogFull(const std::string& strName, uint32_t nRecords);

// The units an entry owns: a run from nFirstUnit (MK-DOS, CSIDOS) or its chain (ANDOS).
std::vector<uint32_t> OwnedUnits(const CDiskEntry& entry, bool bChain);

// "" when the listed entries (and MK-DOS bad-block runs) neither overlap one another nor the
// units below nFirstData, lie inside the nUnits units the catalog states, and no chain or
// directory tree loops; else the reason. owner gets, for each unit, the entry holding it or -1.
std::string CatalogSoundness(const CDiskCatalog& catalog, uint32_t nFirstData, uint32_t nUnits,
                             bool bChain, std::vector<int>& owner);

// "" when the image holds the whole catalog as it was read (root, catalog blocks, every listed
// directory's records), else why not. What a cut took is unknown, and the zero bytes a cut
// volume grows by would make a record the cut went through whole: an entry never listed.
std::string CatalogCutReason(const CDiskCatalog& catalog);

// "" when the reader puts a record naming directory nDir's number as its parent into nDir: the
// number is not the root's (nRootNumber), lies in nLow..nHigh (the parent numbers a file
// record can hold), and no listed directory before nDir has it; else why not.
std::string DirNumberReason(const CDiskCatalog& catalog, int nDir, uint8_t nRootNumber,
                            uint8_t nLow, uint8_t nHigh);

// The listed child of directory nDir (-1: the root) named strName, or -1.
int FindChild(const CDiskCatalog& catalog, int nDir, const std::string& strName,
              bool bFoldCase);
