// simd/HotPath.h: for the steps taken once per byte or per character, which must be part of
// their loop and not a call: the compiler's own judgement leaves some of them out of line.
#pragma once

#define SKRIB_ALWAYS_INLINE inline __attribute__((always_inline))
