// driver/Interrupt.cpp: signal handlers that clean up and then die of the same signal.
#include "driver/Interrupt.h"

#include <csignal>

#include "io/OutputFile.h"

namespace {
void OnInterrupt(int nSignal)
{
    RemoveTemporaryFiles();
    signal(nSignal, SIG_DFL);
    raise(nSignal);               // the parent sees the run killed by nSignal, as it was
}
} // namespace

void InstallInterruptHandlers()
{
    for (const int nSignal : {SIGINT, SIGTERM, SIGHUP})
    {
        struct sigaction old{};
        if (sigaction(nSignal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action{};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGINT);   // one clean-up at a time
        sigaddset(&action.sa_mask, SIGTERM);
        sigaddset(&action.sa_mask, SIGHUP);
        sigaction(nSignal, &action, nullptr);
    }
}
