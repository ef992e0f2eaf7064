// io/StandardStreams.cpp: /dev/null onto the standard descriptors that came closed.
#include "io/StandardStreams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {
bool g_abClosed[3] = {false, false, false};
} // namespace

void GuardStandardStreams()
{
    for (int fd = 0; fd < 3; ++fd)
    {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        g_abClosed[fd] = true;
        // open gives the lowest free number, which is fd: the ones below are taken already.
        const int fdNull = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (fdNull >= 0 && fdNull != fd)
        {
            dup2(fdNull, fd);
            close(fdNull);
        }
    }
}

bool WasStandardStreamClosed(int fd) { return fd >= 0 && fd < 3 && g_abClosed[fd]; }
