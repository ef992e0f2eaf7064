// convert/ConvertToBasicAsc.cpp: any reader to a BASIC ASC file set. Line ends become 10,
// carriage returns go, tabs and the BK editors' blank runs become spaces, and the text ends
// with the code 26 and the last chunk.
#include "convert/Converters.h"

#include "convert/CodeLoop.h"
#include "convert/ConvertCommon.h"
#include "convert/TypedStreams.h"
#include "streams/BKASCFile.h"

namespace {
constexpr uint16_t END_CODE = 26;

struct CAscState
{
    explicit CAscState(ERunFormat nFormat) : m_bRuns(nFormat != RUN_NONE), m_Run(nFormat) {}
    int64_t m_nColumn = 0;
    bool m_bRuns;          // codes 1..8 are blank runs (BK editor files), not characters
    CBlankRun m_Run;
};

//  code                   writes                          column          run
//  1..8 of a BK editor    its blanks as spaces            + the spaces    goes on
//  0, 10                  10                              0               ends
//  9                      spaces to the next tab stop     the stop        ends
//  13                     nothing                         unchanged       ends
//  any other              the code                        + 1             ends
template <class TReader, class TWriter>
SKRIB_ALWAYS_INLINE void OnCode(TReader* pReader, TWriter* pWriter, CAscState& st, uint16_t ch)
{
    if ((st.m_bRuns && IsRunCode(ch)) || ch == 0 || ch == 9 || ch == 10)
    {
        PutControlCode(ch, st.m_Run, false, pReader->GetTab(), st.m_nColumn,
                       [pWriter](uint16_t c) { pWriter->WriteChar(c); });
        return;
    }
    st.m_Run.Reset();
    if (ch != 13)
    {
        pWriter->WriteChar(ch);
        ++st.m_nColumn;
    }
}

// The end code, then the chunk that holds it. Even an empty text gets its chunk 0, so every
// set written here reads back.
void EndText(CBaseFile* pWriter)
{
    pWriter->WriteChar(END_CODE);
    if (CBKASCFile* pSet = dynamic_cast<CBKASCFile*>(pWriter))
        pSet->FlushChunk();
}
} // namespace

void ConvertToBasicAsc(CBaseFile* pReader, CBaseFile* pWriter)
{
    if (!OpenStreams(pReader, pWriter))
        return;
    CAscState st(pReader->GetRunFormat());
    WithTypedStreams(*pReader, *pWriter, [&st](auto& reader, auto& writer)
    {
        ForEachCode(reader, [&](uint16_t ch)
        {
            OnCode(&reader, &writer, st, ch);
            return true;
        });
    });
    EndText(pWriter);
    FinishWriter(pWriter);
}
