// convert/TypedStreams.h: runs a converter's loop on the concrete classes of its two streams.
// A loop written against CBaseFile pays a virtual call for every ReadChar, IsEOF and
// WriteChar; given a CWinFile or a CBKFile (both final, their character calls defined in
// their headers) the compiler calls them directly and takes them into the loop. Any other
// stream runs the same loop through the virtual interface.
#pragma once
#include <type_traits>

#include "streams/BKFile.h"
#include "streams/WinFile.h"

// Without final the compiler must assume a further override and calls through the table again.
static_assert(std::is_final_v<CWinFile> && std::is_final_v<CBKFile>,
              "the typed loops call the streams' character operations directly only on final classes");

// Calls loop(reader, writer) with the writer as a CWinFile, a CBKFile or else a CBaseFile.
template <class TReader, class TLoop>
void WithTypedWriter(TReader& reader, CBaseFile& writer, TLoop& loop)
{
    if (CWinFile* pWin = dynamic_cast<CWinFile*>(&writer))
        loop(reader, *pWin);
    else if (CBKFile* pBK = dynamic_cast<CBKFile*>(&writer))
        loop(reader, *pBK);
    else
        loop(reader, writer);
}

// Calls loop(reader, writer), a generic lambda, once, each stream as its own class where it
// is a CWinFile or a CBKFile and as a CBaseFile otherwise.
template <class TLoop>
void WithTypedStreams(CBaseFile& reader, CBaseFile& writer, TLoop&& loop)
{
    if (CWinFile* pWin = dynamic_cast<CWinFile*>(&reader))
        WithTypedWriter(*pWin, writer, loop);
    else if (CBKFile* pBK = dynamic_cast<CBKFile*>(&reader))
        WithTypedWriter(*pBK, writer, loop);
    else
        WithTypedWriter(reader, writer, loop);
}
