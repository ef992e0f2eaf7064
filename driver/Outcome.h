// driver/Outcome.h: what became of each file of a run, and the exit status that follows.
#pragma once

// One file's outcome. A new kind of outcome is a new value here and one case in Add.
enum EOutcome
{
    OUTCOME_CONVERTED,            // its output was written whole
    OUTCOME_LEFT,                 // left as the user asked: -n, a binary file passed over, a file
                                  // already in the output's format
    OUTCOME_FAILED,               // not converted: an error, a refusal, a loss under --strict
};

// The counts of a run's outcomes. An argument that matched nothing, or a directory named
// without -r, counts as failed without being a file.
struct CBatchResult
{
    unsigned m_nFiles = 0;        // every file met, converted or not (the count printed)
    unsigned m_nConverted = 0;
    unsigned m_nLeft = 0;
    unsigned m_nFailed = 0;

    void Add(EOutcome nOutcome)
    {
        switch (nOutcome)
        {
        case OUTCOME_CONVERTED: ++m_nConverted; break;
        case OUTCOME_LEFT:      ++m_nLeft; break;
        case OUTCOME_FAILED:    ++m_nFailed; break;
        }
    }
};

// The exit statuses: every file converted or left as asked; a file failed or an argument
// named nothing to convert; a wrong command line (then nothing is converted).
constexpr int EXIT_ALL_DONE = 0;
constexpr int EXIT_FILES_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// The one place that maps a run's outcomes to its exit status.
inline int ExitStatusOf(const CBatchResult& result)
{
    return result.m_nFailed > 0 ? EXIT_FILES_FAILED : EXIT_ALL_DONE;
}
