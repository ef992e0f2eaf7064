// driver/Interrupt.h: what an interrupted run leaves behind: nothing of the output under way.
#pragma once

// SIGINT, SIGTERM and SIGHUP remove the temporary files of the output being written, then end
// the process as the signal does. A signal that the run inherits as ignored stays ignored.
void InstallInterruptHandlers();
