// driver/InputFormat.cpp: the BK-format classifier fed from a file's first bytes.
#include "driver/InputFormat.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/SystemCalls.h"

namespace {
// Feeds a file's leading bytes to the classifier in blocks of this size until it has seen enough
// or the input ends, then returns its verdict. ClassifyInput takes a name or an open descriptor
// and ClassifyBytes a buffer; ReaderModeOf turns the verdict into an input mode.
constexpr size_t READ_SIZE = 16384;

EBKFormat ClassifyDescriptor(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return BK_NOT_EDITOR;
    CBKFormatClassifier classifier(static_cast<uint64_t>(st.st_size));
    uint8_t buffer[READ_SIZE];
    off_t nAt = 0;
    while (!classifier.IsDone())
    {
        const ssize_t nRead = ReadSomeAt(fd, buffer, sizeof buffer, nAt);
        // A read error ends the loop like the end of the file: the verdict rests on what was fed
        // so far.
        if (nRead <= 0)
            break;
        classifier.Feed(buffer, static_cast<size_t>(nRead));
        nAt += nRead;
    }
    return classifier.Decide();
}
} // namespace

EBKFormat ClassifyInput(const CFileName& strName, int nFd)
{
    if (nFd >= 0)
        return ClassifyDescriptor(nFd);
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer; ClassifyDescriptor then
    // turns the pipe away.
    const int fd = open(strName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return BK_NOT_EDITOR;
    const EBKFormat nFormat = ClassifyDescriptor(fd);
    close(fd);
    return nFormat;
}

// Fed as a file is read, a block at a time until the classifier has seen enough.
EBKFormat ClassifyBytes(const uint8_t* pBytes, size_t nSize)
{
    CBKFormatClassifier classifier(nSize);
    // With nSize 0 nothing is fed and Decide answers alone.
    for (size_t nAt = 0; nAt < nSize && !classifier.IsDone(); nAt += READ_SIZE)
        classifier.Feed(pBytes + nAt, std::min(READ_SIZE, nSize - nAt));
    return classifier.Decide();
}

uint16_t ReaderModeOf(EBKFormat nFormat)
{
    switch (nFormat)
    {
    case BK_VORTEX: return 'V';
    case BK_EDASP: return 'E';
    case BK_NOT_EDITOR: break;
    }
    return 0;
}
