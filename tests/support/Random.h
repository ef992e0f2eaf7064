// tests/support/Random.h: a small generator with a fixed seed, so that a test draws the same
// inputs on every run.
#pragma once
#include <cstdint>

class CRandom
{
public:
    explicit CRandom(uint32_t nSeed) : m_nState(nSeed * 2654435761u + 1) {}
    // A number below n.
    uint32_t Next(uint32_t n)
    {
        m_nState ^= m_nState << 13;
        m_nState ^= m_nState >> 17;
        m_nState ^= m_nState << 5;
        return m_nState % n;
    }

private:
    uint32_t m_nState;
};
