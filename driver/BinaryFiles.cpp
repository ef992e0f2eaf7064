// driver/BinaryFiles.cpp: the first 64 KiB of a file, judged text or binary.
#include "driver/BinaryFiles.h"

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "detect/TextOrBinary.h"
#include "io/SystemCalls.h"

// Both outcomes of a failed open or a non-regular file are false; only a sampled regular file can
// be judged binary.
bool IsBinaryFile(const CFileName& strName, int nFd, bool bBKEditor)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before S_ISREG can turn it
    // away.
    const int fd = nFd >= 0 ? nFd : open(strName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool bBinary = false;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    {
        std::unique_ptr<uint8_t[]> pSample(new uint8_t[TEXT_SAMPLE_SIZE]);
        size_t n = 0;
        // One read may return fewer bytes than asked, so reading goes on until the sample is full
        // or a read yields nothing.
        while (n < TEXT_SAMPLE_SIZE)
        {
            const ssize_t nRead = ReadSomeAt(fd, pSample.get() + n, static_cast<ptrdiff_t>(TEXT_SAMPLE_SIZE - n),
                                             static_cast<int64_t>(n));
            if (nRead <= 0)
                break;
            n += static_cast<size_t>(nRead);
        }
        // The third argument says whether the sample reaches the file's end: 100 bytes read of 100
        // do.
        bBinary = !IsTextSample(pSample.get(), n, static_cast<off_t>(n) >= st.st_size, bBKEditor);
    }
    if (fd != nFd)
        close(fd);
    return bBinary;
}
