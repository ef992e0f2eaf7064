// io/TemporaryFiles.cpp: random temporary names, the keyed names of a set, and the registry
// that a signal handler empties.
#include "io/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {
constexpr char TEMP_MARK[] = ".sk-";         // before the random part
constexpr char SET_HEADER[] = ".bin";        // after a set's base, in its header's temporary name
constexpr char SET_CHUNK[] = " #";           // and before a chunk's number
constexpr size_t MAX_NAME_IN_TEMP = NAME_MAX - 1 - (sizeof(TEMP_MARK) - 1) - TEMP_RANDOM;
const char g_szDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr unsigned DIGITS = sizeof(g_szDigits) - 1;

// Bytes from the kernel's random source, drawn a block at a time (a batch of 2,000 outputs
// asks eight times).
constexpr size_t RANDOM_WORDS = 256;

uint64_t RandomWord()
{
    static uint64_t s_aWords[RANDOM_WORDS];
    static size_t s_nLeft = 0;
    if (s_nLeft == 0)
    {
        size_t nHave = 0;
        while (nHave < sizeof(s_aWords))
        {
            const ssize_t n = getrandom(reinterpret_cast<char*>(s_aWords) + nHave, sizeof(s_aWords) - nHave, 0);
            if (n > 0)
                nHave += static_cast<size_t>(n);
            else if (errno != EINTR)
                break;   // no random source at all: the names stay unique by O_EXCL and retries
        }
        s_nLeft = RANDOM_WORDS;
    }
    static const uint64_t s_nProcess = static_cast<uint64_t>(getpid()) << 40;   // the tool never forks
    --s_nLeft;
    return s_aWords[s_nLeft] ^ s_nProcess ^ s_nLeft;   // unique without a source too
}

// Eight letters or digits of nBits into p.
void PutRandom(char* p, uint64_t nBits)
{
    for (int i = 0; i < TEMP_RANDOM; ++i)
    {
        p[i] = g_szDigits[nBits % DIGITS];
        nBits /= DIGITS;
    }
}

// SipHash-2-4 of the one word nMessage under key: a keyed hash that gives away neither the key
// nor the hashes of other words. Pure arithmetic: the signal handler calls it too.
uint64_t Rotate(uint64_t n, int nBits) { return (n << nBits) | (n >> (64 - nBits)); }

void SipRound(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3)
{
    v0 += v1; v1 = Rotate(v1, 13); v1 ^= v0; v0 = Rotate(v0, 32);
    v2 += v3; v3 = Rotate(v3, 16); v3 ^= v2;
    v0 += v3; v3 = Rotate(v3, 21); v3 ^= v0;
    v2 += v1; v1 = Rotate(v1, 17); v1 ^= v2; v2 = Rotate(v2, 32);
}

uint64_t KeyedHash(const CSetKey& key, uint64_t nMessage)
{
    uint64_t v0 = key.m_n0 ^ 0x736f6d6570736575ull, v1 = key.m_n1 ^ 0x646f72616e646f6dull;
    uint64_t v2 = key.m_n0 ^ 0x6c7967656e657261ull, v3 = key.m_n1 ^ 0x7465646279746573ull;
    for (const uint64_t nWord : {nMessage, uint64_t{8} << 56})
    {
        v3 ^= nWord;
        SipRound(v0, v1, v2, v3);
        SipRound(v0, v1, v2, v3);
        v0 ^= nWord;
    }
    v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        SipRound(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

// "." szBase, then szSuffix and the decimal nNumber (not when negative), the mark and the
// random part, into pOut (room for NAME_MAX + 1). Async-signal-safe.
void ComposeSetName(char* pOut, const char* szBase, const CSetKey& key, long nChunk)
{
    char* p = pOut;
    *p++ = '.';
    for (const char* s = szBase; *s; ++s)
        *p++ = *s;
    for (const char* s = nChunk < 0 ? SET_HEADER : SET_CHUNK; *s; ++s)
        *p++ = *s;
    if (nChunk >= 0)
    {
        char aDigits[24];
        int n = 0;
        long nLeft = nChunk;
        do
            aDigits[n++] = static_cast<char>('0' + nLeft % 10);
        while ((nLeft /= 10) > 0);
        while (n > 0)
            *p++ = aDigits[--n];
    }
    for (const char* s = TEMP_MARK; *s; ++s)
        *p++ = *s;
    PutRandom(p, KeyedHash(key, nChunk < 0 ? ~uint64_t{0} : static_cast<uint64_t>(nChunk)));
    p[TEMP_RANDOM] = '\0';
}

// ---- the registry ----

enum { SLOT_FREE, SLOT_FILE, SLOT_SET };
constexpr int SLOTS = 16;
constexpr size_t SLOT_NAME = NAME_MAX + 1;
constexpr size_t SET_BASE_MAX = NAME_MAX - 40;   // room for " #<number>", the mark, the random part

struct CSlot
{
    char m_szName[SLOT_NAME];
    CSetKey m_Key;
    volatile sig_atomic_t m_nFolder;
    volatile sig_atomic_t m_nState;
    volatile long m_nCount;   // a set's chunk files
};
CSlot g_Slots[SLOTS];

int Claim(int fdFolder, const CFileName& strName, int nState, const CSetKey& key)
{
    if (strName.size() >= (nState == SLOT_SET ? SET_BASE_MAX : SLOT_NAME))
    {
        errno = ENAMETOOLONG;
        return -1;
    }
    for (int i = 0; i < SLOTS; ++i)
    {
        CSlot& slot = g_Slots[i];
        if (slot.m_nState != SLOT_FREE)
            continue;
        std::memcpy(slot.m_szName, strName.c_str(), strName.size() + 1);
        slot.m_Key = key;
        slot.m_nFolder = fdFolder;
        slot.m_nCount = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);   // the slot is whole before use
        slot.m_nState = nState;
        return i;
    }
    errno = EMFILE;
    return -1;
}
} // namespace

CFileName MakeTemporaryName(const CFileName& strLast)
{
    char aRandom[TEMP_RANDOM];
    PutRandom(aRandom, RandomWord());
    return "." + strLast.substr(0, MAX_NAME_IN_TEMP) + TEMP_MARK + std::string(aRandom, TEMP_RANDOM);
}

CSetKey MakeSetKey()
{
    CSetKey key;
    key.m_n0 = RandomWord();
    key.m_n1 = RandomWord();
    return key;
}

CFileName MakeSetTemporaryName(const CFileName& strBase, const CSetKey& key, long nChunk)
{
    if (strBase.size() >= SET_BASE_MAX)
        return CFileName();
    char szName[SLOT_NAME];
    ComposeSetName(szName, strBase.c_str(), key, nChunk);
    return szName;
}

int RegisterTemporaryFile(int fdFolder, const CFileName& strName)
{
    return Claim(fdFolder, strName, SLOT_FILE, CSetKey());
}

int RegisterTemporarySet(int fdFolder, const CFileName& strBase, const CSetKey& key)
{
    return Claim(fdFolder, strBase, SLOT_SET, key);
}

void SetTemporarySetCount(int nSlot, long nCount)
{
    if (nSlot >= 0)
        g_Slots[nSlot].m_nCount = nCount;
}

void ReleaseTemporarySlot(int nSlot)
{
    if (nSlot >= 0)
        g_Slots[nSlot].m_nState = SLOT_FREE;
}

void RemoveTemporaryFiles()
{
    char szName[SLOT_NAME];
    for (CSlot& slot : g_Slots)
    {
        if (slot.m_nState == SLOT_FILE)
            unlinkat(slot.m_nFolder, slot.m_szName, 0);
        else if (slot.m_nState == SLOT_SET)
            for (long k = -1; k < slot.m_nCount; ++k)
            {
                ComposeSetName(szName, slot.m_szName, slot.m_Key, k);
                unlinkat(slot.m_nFolder, szName, 0);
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
