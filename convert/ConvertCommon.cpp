// convert/ConvertCommon.cpp: the opening steps that all converters share.
#include "convert/ConvertCommon.h"

#include "streams/Console.h"

bool OpenStreams(CBaseFile* pReader, CBaseFile* pWriter)
{
    // Checked before either stream is touched, since the later messages need a live stream to ask
    // for its name.
    if (!pReader || !pWriter)
    {
        ConsolePrint("%s", g_szMsgNoMemory);
        return false;
    }
    if (!pReader->Open(false))
    {
        ConsolePrint(g_szMsgCannotOpen, pReader->GetFileName().c_str());
        return false;
    }
    if (!pWriter->Open(true))
    {
        pReader->SettleReading();   // its detection line comes first
        ConsolePrint(g_szMsgCannotOpen, pWriter->GetFileName().c_str());
        return false;
    }
    return true;
}

// The error reason is read only after Close, because putting the output in place can itself fail;
// an empty reason means success and prints nothing.
void FinishWriter(CBaseFile* pWriter)
{
    pWriter->Close();
    if (!pWriter->GetErrorReason().empty())
        ConsolePrint(g_szMsgCannotOpen, pWriter->GetFileName().c_str());
}
