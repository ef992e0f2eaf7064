// tests/support/ConvertHarness.h: runs a converter over bytes in a fresh temporary directory.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "io/BaseFile.h"

using CConverter = void (*)(CBaseFile*, CBaseFile*);
using CStreamMaker = std::function<std::unique_ptr<CBaseFile>(const std::string& strPath)>;

// Writes strIn as the file "in", runs fnConvert(reader on "in", writer on "out") and returns
// the bytes of "out" (empty when it was not created). Console output goes to stdout as usual.
std::string ConvertInTempDir(CConverter fnConvert, const CStreamMaker& makeReader,
                             const CStreamMaker& makeWriter, const std::string& strIn);

// Stream makers for the common cases.
CStreamMaker MakeBKReader(ERunFormat nFormat);   // a CBKFile reading Edasp or Vortex bytes
CStreamMaker MakeBKWriter();
CStreamMaker MakeWinStream(int nEncoding, int nTab = 0);   // nTab 0: the stream's default
