// io/StandardStreams.h: descriptors 0, 1 and 2 kept taken. A process started with one of them
// closed would hand that number to the next file it opens: the spool of standard input on
// descriptor 1 would then receive the text the run writes to standard output, a temporary file
// on descriptor 2 the error lines. /dev/null takes each closed one instead, and the run is told
// which were closed, so that a stream it needs is an error rather than a silent void.
#pragma once

// Opens /dev/null onto each of the descriptors 0, 1 and 2 that is closed. Called once, first.
void GuardStandardStreams();
// True when the descriptor (0, 1 or 2) was closed when GuardStandardStreams ran.
bool WasStandardStreamClosed(int fd);
