// streams/BKFile.h: text files of the BK editors. One byte per character in the BK set;
// space runs and line-end bytes belong to the converters.
#pragma once
#include "streams/BaseFile.h"

class CBKFile : public CBaseFile
{
public:
    // nRunFormat tells a reader's converter how the editor codes its blank runs.
    explicit CBKFile(const CFileName& strName, ERunFormat nRunFormat = RUN_VORTEX);
    ~CBKFile() override;                          // closes the file
    bool Open(bool bWrite) override;              // "rb"/"wb": no line-end translation
    uint16_t ReadChar() override;
    bool WriteChar(uint16_t ch) override;
};
