// disk/FsWriter.h: what each file system's writer does on one volume's bytes (un-inverted, already
// extended to the size its catalog states); CImageWriter and VerifyWrite reach the three
// writers only through this interface.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "disk/VolumeWriter.h"

// One Put as a file system's writer sees it: the file's name already legal.
struct CFsPut
{
    const std::vector<std::string>* pDirPath = nullptr;   // raw names, made legal by the writer
    std::string strName;
    const std::vector<uint8_t>* pData = nullptr;
    uint16_t nLoad = 0;
    bool bForceLoad = false;
    bool bNoClobber = false;
    CDiskDate date;
};

class CFsWriter
{
public:
    virtual ~CFsWriter() = default;

    virtual bool LegalName(const std::string& strName, std::string& strLegal,
                           std::string& strReason) const = 0;
    // Two legal names that the file system takes for one.
    virtual bool SameName(const std::string& strA, const std::string& strB) const;
    // Changes vol on success (Added, Replaced); a refused Put may leave it half-changed: the
    // caller works on a copy and drops it.
    virtual CPutResult Put(std::vector<uint8_t>& vol, const CFsPut& put) const = 0;
    // The bytes of the volume a Put may change besides file data: header words, catalog
    // records, FATs, directories' clusters.
    virtual std::vector<CByteRange> CatalogAreas(const CDiskCatalog& catalog) const = 0;
};

const CFsWriter& MkDosFsWriter();
const CFsWriter& CsidosFsWriter();
const CFsWriter& AndosFsWriter();
const CFsWriter& FsWriterFor(EFileSystem fs);
