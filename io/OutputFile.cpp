// io/OutputFile.cpp: temporary names, their creation and renaming, and the registry that
// lets a signal handler remove what an interrupted run leaves.
#include "io/OutputFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr size_t MAX_NAME_IN_TEMP = 200;   // of the final name, so the temporary one fits NAME_MAX
constexpr int TEMP_TRIES = 100;
constexpr char SET_HEADER_SUFFIX[] = ".h";   // of a set's temporary files, after its prefix
constexpr char SET_CHUNK_SUFFIX[] = ".";     // and the chunk's number

// The mode a plain create gives: 0666 less the umask, read once.
mode_t DefaultMode()
{
    static const mode_t s_nMode = []
    {
        const mode_t nMask = umask(0);
        umask(nMask);
        return static_cast<mode_t>(0666 & ~nMask);
    }();
    return s_nMode;
}

// Six letters or digits, different on every call and in every process.
std::string RandomSuffix()
{
    static uint64_t s_nState = 0;
    if (s_nState == 0)
    {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        s_nState = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(ts.tv_nsec)
                   ^ (static_cast<uint64_t>(ts.tv_sec) << 20) ^ 0x9E3779B97F4A7C15ull;
    }
    static const char s_szDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string str(6, 'x');
    for (char& c : str)
    {
        s_nState ^= s_nState << 13;   // xorshift64
        s_nState ^= s_nState >> 7;
        s_nState ^= s_nState << 17;
        c = s_szDigits[s_nState % (sizeof(s_szDigits) - 1)];
    }
    return str;
}

// ---- the registry ----

enum { SLOT_FREE, SLOT_FILE, SLOT_SET };
constexpr int SLOTS = 16;
constexpr size_t SLOT_PATH = PATH_MAX + 32;

struct CSlot
{
    char m_szPath[SLOT_PATH];
    volatile sig_atomic_t m_nState;
    volatile sig_atomic_t m_nCount;   // a set's chunk files
};
CSlot g_Slots[SLOTS];

int Claim(const CFileName& strPath, int nState)
{
    if (strPath.size() + 16 >= SLOT_PATH)   // room for a set's ".<k>" and the terminator
        return -1;
    for (int i = 0; i < SLOTS; ++i)
    {
        CSlot& slot = g_Slots[i];
        if (slot.m_nState != SLOT_FREE)
            continue;
        std::memcpy(slot.m_szPath, strPath.c_str(), strPath.size() + 1);
        slot.m_nCount = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);   // the path is whole before use
        slot.m_nState = nState;
        return i;
    }
    return -1;
}

// szPath then szSuffix then the decimal nNumber (when not negative), into pOut.
void Compose(char* pOut, const char* szPath, const char* szSuffix, long nNumber)
{
    char* p = pOut;
    for (const char* s = szPath; *s; ++s)
        *p++ = *s;
    for (const char* s = szSuffix; *s; ++s)
        *p++ = *s;
    if (nNumber >= 0)
    {
        char aDigits[24];
        int n = 0;
        do
            aDigits[n++] = static_cast<char>('0' + nNumber % 10);
        while ((nNumber /= 10) > 0);
        while (n > 0)
            *p++ = aDigits[--n];
    }
    *p = '\0';
}
} // namespace

// The process number in the name makes it this process's own: a name registered before the
// file exists can only ever be a file of this run, so a signal handler that removes it at any
// moment removes nothing of anyone else's.
CFileName MakeTemporaryName(const CFileName& strFinal)
{
    const size_t nSlash = strFinal.rfind('/');
    const size_t nBase = nSlash == CFileName::npos ? 0 : nSlash + 1;
    const CFileName strName = strFinal.substr(nBase, MAX_NAME_IN_TEMP);
    static const std::string s_strPid = std::to_string(getpid());
    return strFinal.substr(0, nBase) + "." + strName + ".skrib-" + s_strPid + "-" + RandomSuffix();
}

CFileName MakeSetHeaderTemp(const CFileName& strPrefix) { return strPrefix + SET_HEADER_SUFFIX; }

CFileName MakeSetChunkTemp(const CFileName& strPrefix, int nChunk)
{
    return strPrefix + SET_CHUNK_SUFFIX + std::to_string(nChunk);
}

int CreateTemporaryFile(const CFileName& strTemp, const CFileName& strFinal)
{
    struct stat st;
    return CreateTemporaryFile(strTemp, lstat(strFinal.c_str(), &st) == 0 ? &st : nullptr);
}

int CreateTemporaryFile(const CFileName& strTemp, const struct stat* pFinal)
{
    const bool bReplacing = pFinal && S_ISREG(pFinal->st_mode);
    const int fd = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 && bReplacing && (pFinal->st_mode & 07777) != DefaultMode())
        fchmod(fd, pFinal->st_mode & 07777);   // best effort: the content is what matters
    return fd;
}

// Registered before it is created: a signal in between finds nothing to remove.
int CreateRegisteredTemporary(const CFileName& strFinal, const CFileName& strNameFrom, bool bSet,
                              CFileName& strTemp, int& nSlot)
{
    struct stat st;
    return CreateRegisteredTemporary(lstat(strFinal.c_str(), &st) == 0 ? &st : nullptr, strNameFrom,
                                     bSet, strTemp, nSlot);
}

int CreateRegisteredTemporary(const struct stat* pFinal, const CFileName& strNameFrom, bool bSet,
                              CFileName& strTemp, int& nSlot)
{
    for (int nTry = 0; nTry < TEMP_TRIES; ++nTry)
    {
        const CFileName strName = MakeTemporaryName(strNameFrom);
        const int nClaimed = bSet ? RegisterTemporarySet(strName) : RegisterTemporaryFile(strName);
        const int fd = CreateTemporaryFile(bSet ? MakeSetHeaderTemp(strName) : strName, pFinal);
        if (fd >= 0)
        {
            strTemp = strName;
            nSlot = nClaimed;
            return fd;
        }
        const int nError = errno;
        ReleaseTemporarySlot(nClaimed);
        if (nError != EEXIST)
        {
            errno = nError;
            return -1;
        }
    }
    return -1;
}

int COutputFile::Create(const CFileName& strFinal, bool& bExists)
{
    Discard();
    struct stat st;
    bExists = lstat(strFinal.c_str(), &st) == 0;
    if (bExists)
    {
        if (S_ISDIR(st.st_mode))
        {
            errno = EISDIR;
            return -1;
        }
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))   // no name to replace: in place
        {
            const int fd = open(strFinal.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
    }
    const int fd = CreateRegisteredTemporary(bExists ? &st : nullptr, strFinal, false, m_strTemp, m_nSlot);
    if (fd >= 0)
        m_strFinal = strFinal;
    if (fd >= 0 && m_bKeepOwner && bExists && S_ISREG(st.st_mode) && fchown(fd, st.st_uid, st.st_gid) != 0)
        (void)(fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0);   // the group alone, if that
    return fd;
}

bool COutputFile::Commit()
{
    if (!IsPending())
        return true;
    if (rename(m_strTemp.c_str(), m_strFinal.c_str()) != 0)
    {
        const int nError = errno == ENOTEMPTY || errno == EEXIST ? EISDIR : errno;
        Discard();
        errno = nError;
        return false;
    }
    ForgetTemporary(m_nSlot, m_strTemp);
    return true;
}

void COutputFile::Discard()
{
    if (IsPending())
        DiscardTemporary(m_nSlot, m_strTemp, [this] { unlink(m_strTemp.c_str()); });
}

int RegisterTemporaryFile(const CFileName& strPath) { return Claim(strPath, SLOT_FILE); }

int RegisterTemporarySet(const CFileName& strPrefix) { return Claim(strPrefix, SLOT_SET); }

void SetTemporarySetCount(int nSlot, int nCount)
{
    if (nSlot >= 0)
        g_Slots[nSlot].m_nCount = nCount;
}

void ReleaseTemporarySlot(int nSlot)
{
    if (nSlot >= 0)
        g_Slots[nSlot].m_nState = SLOT_FREE;
}

void ForgetTemporary(int& nSlot, CFileName& strTemp)
{
    ReleaseTemporarySlot(nSlot);
    nSlot = -1;
    strTemp.clear();
}

void RemoveTemporaryFiles()
{
    char szPath[SLOT_PATH + 24];
    for (CSlot& slot : g_Slots)
    {
        if (slot.m_nState == SLOT_FILE)
            unlink(slot.m_szPath);
        else if (slot.m_nState == SLOT_SET)
        {
            Compose(szPath, slot.m_szPath, SET_HEADER_SUFFIX, -1);
            unlink(szPath);
            for (long k = 0; k < slot.m_nCount; ++k)
            {
                Compose(szPath, slot.m_szPath, SET_CHUNK_SUFFIX, k);
                unlink(szPath);
            }
        }
    }
}

CSignalsHeld::CSignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    sigprocmask(SIG_BLOCK, &held, &m_Old);
}

CSignalsHeld::~CSignalsHeld() { sigprocmask(SIG_SETMASK, &m_Old, nullptr); }
