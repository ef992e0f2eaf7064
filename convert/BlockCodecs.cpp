// convert/BlockCodecs.cpp: the settings that every block path (Windows text, Edasp and Vortex)
// reads.
#include "convert/BlockCodecs.h"

CBlockCopySettings& BlockCopySettings()
{
    static CBlockCopySettings s_Settings;
    return s_Settings;
}
