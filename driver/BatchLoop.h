// driver/BatchLoop.h: the run over every file that the arguments name.
#pragma once
#include "driver/Modes.h"
#include "driver/Options.h"

struct CBatchResult
{
    unsigned m_nFiles = 0;        // every file met, converted or not (the count printed)
    unsigned m_nFailed = 0;       // arguments that matched nothing, files not converted
};

// Expands every argument first (so that no mask meets what the run writes), then converts
// each file in order, with its lines; refuses an output that is an input of the run or was
// written earlier in it.
CBatchResult RunBatch(CConvParams& params, const CRunOptions& options, char** ppArgs, int nArgs);
