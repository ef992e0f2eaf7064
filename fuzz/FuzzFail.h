// fuzz/FuzzFail.h: how a fuzz target reports a broken promise: a line on stderr and abort(),
// which libFuzzer records as a crash together with the input that caused it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void FuzzFail(const char* szWhat, const std::string& strDetail = "")
{
    std::fprintf(stderr, "skrib fuzz check failed: %s%s%s\n", szWhat,
                 strDetail.empty() ? "" : ": ", strDetail.c_str());
    std::abort();
}

inline void FuzzCheck(bool bHolds, const char* szWhat)
{
    if (!bHolds)
        FuzzFail(szWhat);
}
