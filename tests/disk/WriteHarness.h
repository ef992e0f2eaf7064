// tests/disk/WriteHarness.h: running writes into a synthetic image for the writer's tests: the
// requests of a row, what each Put answered, the image after, which blocks changed, and the
// read-back check.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "disk/VolumeWriter.h"

// A request for "DIR/SUB/NAME" (raw bytes, `/` between the parts) holding strData.
CPutRequest Put(const std::string& strPath, const std::string& strData, uint16_t nLoad = 01000);
CPutRequest NoClobber(CPutRequest request);
CPutRequest ForceLoad(CPutRequest request);
CPutRequest OnPartition(CPutRequest request, int nPartition);

struct CWriteRun
{
    std::string strBefore, strAfter;
    std::string strOutcomes;   // one per request, "; " between: "added", "replaced", "kept",
                               // or the reason of a refusal
    std::string strVerify;     // VerifyWrite of the run ("" when it holds)
};
CWriteRun RunWrites(const std::string& strImage, const std::vector<CPutRequest>& requests);

// The 512-byte blocks in which two images differ (the shorter read as extended with zeros), as
// "0 23-24"; "" when none.
std::string ChangedBlocks(const std::string& strBefore, const std::string& strAfter);

// The catalog of volume nVolume as CatalogText writes it, or "<no volume>".
std::string CatalogAfter(const std::string& strImage, size_t nVolume = 0);

std::string Bytes(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Vector(const std::string& str);
