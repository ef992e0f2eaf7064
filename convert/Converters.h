// convert/Converters.h: the four converters. Each opens both streams itself, copies the text,
// closes the writer (which puts the output in place) and prints only its two failure messages;
// the caller destroys the streams and may ask them why they failed (GetErrorReason).
#pragma once

class CBaseFile;

void ConvertToWin(CBaseFile* pReader, CBaseFile* pWriter);
void ConvertToEdasp(CBaseFile* pReader, CBaseFile* pWriter);
void ConvertToVortex(CBaseFile* pReader, CBaseFile* pWriter);
void ConvertToBasicAsc(CBaseFile* pReader, CBaseFile* pWriter);

using CConverter = void (*)(CBaseFile* pReader, CBaseFile* pWriter);
