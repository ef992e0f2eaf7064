// tests/charset/Utf8Test.cpp: single UTF-8 sequences and the byte-by-byte validity check.
#include <gtest/gtest.h>

#include <string>

#include "charset/Utf8.h"

namespace {

TEST(Utf8, TrailCountFollowsTheLeadBits)
{
    // Both ends of each lead range. The count follows the bits alone: C0 and F8..FF get one too,
    // though no well-formed sequence starts with them.
    const struct { uint8_t nLead; int nTrail; } aCases[] =
    {
        {0x41, 0}, {0x80, 0}, {0xBF, 0}, {0xC0, 1}, {0xDF, 1}, {0xE0, 2}, {0xEF, 2},
        {0xF0, 3}, {0xF7, 3}, {0xF8, 4}, {0xFB, 4}, {0xFC, 5}, {0xFD, 5}, {0xFE, 6}, {0xFF, 6},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(Utf8TrailCount(c.nLead), c.nTrail) << int(c.nLead);
}

TEST(Utf8, EncodeDecodeRoundTripAtEveryLengthBoundary)
{
    // The last code of each length and the first of the next, with D7FF and E000 on either side of
    // the surrogates, which UTF-8 cannot hold.
    for (uint32_t c : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFFu,
                       0x10000u, 0x10FFFFu})
    {
        uint8_t aBytes[4];
        const int n = EncodeUtf8(c, aBytes);
        // n counts the lead, while the decoder takes the lead apart and wants only the bytes after
        // it: 0x10000 is F0 90 80 80, so n is 4 and 3 are passed.
        EXPECT_EQ(DecodeUtf8(aBytes[0], aBytes + 1, n - 1), c) << std::hex << c;
    }
}

struct CCheckCase { const char* szName; std::string strBytes; bool bValidMultiByte; };
// Most ill-formed rows begin with the valid D0 B0. Without it the result would be false merely for
// want of a sequence, and the row would not show that the bad bytes were noticed.
const CCheckCase g_CheckCases[] =   // {name, bytes fed, at least one sequence and none ill-formed}
{
    {"AsciiHasNoSequence",           "plain text",               false},
    {"Empty",                        "",                         false},
    {"TwoByteLetter",                "\xD0\xB0",                 true},
    {"ThreeByteDash",                "a\xE2\x80\x94z",           true},
    {"FourByteEmoji",                "\xF0\x9F\x98\x80",         true},
    {"CutOffAtEndIsNotIllFormed",    "\xD0\xB0\xD0",             true},
    {"CutOffFourByteAtEnd",          "\xD0\xB0\xF0\x9F\x98",     true},
    {"OnlyACutOffLeadHasNoSequence", "\xD0",                     false},
    {"StrayContinuation",            "\xD0\xB0\x80",             false},
    {"LeadWithoutContinuation",      "\xD0\xB0\xD0 ",            false},
    {"OverlongC0",                   "\xD0\xB0\xC0\xAF",         false},
    {"OverlongC1",                   "\xD0\xB0\xC1\xBF",         false},
    {"OverlongE0",                   "\xD0\xB0\xE0\x80\xAF",     false},
    {"OverlongF0",                   "\xD0\xB0\xF0\x8F\xBF\xBF", false},
    {"Surrogate",                    "\xD0\xB0\xED\xA0\x80",     false},
    {"LastBeforeSurrogates",         "\xED\x9F\xBF",             true},
    {"BeyondU10FFFF",                "\xD0\xB0\xF4\x90\x80\x80", false},
    {"U10FFFF",                      "\xF4\x8F\xBF\xBF",         true},
    {"LeadF5",                       "\xD0\xB0\xF5\x80\x80\x80", false},
    {"LeadFF",                       "\xD0\xB0\xFF",             false},
    {"IllFormedBeforeValidStays",    "\x80\xD0\xB0",             false},
    {"NulIsValid",                   std::string("\xD0\xB0\0", 3), true},
};

TEST(Utf8, CheckFindsIllFormedSequences)
{
    for (const CCheckCase& c : g_CheckCases)
    {
        // A check gathers its verdict over all bytes fed, so each row needs a new one.
        CUtf8Check check;
        for (char ch : c.strBytes)
            check.Feed(static_cast<uint8_t>(ch));
        EXPECT_EQ(check.IsValidMultiByte(), c.bValidMultiByte) << c.szName;
    }
}

// The check and the decoder agree on every two-, three- and four-byte sequence that starts
// with each lead, where the continuation bytes are drawn from the edges of their ranges.
TEST(Utf8, CheckAgreesWithDecoder)
{
    // Besides the ends of 80..BF, these are the limits some leads set for the second byte: E0
    // needs A0 or more, ED at most 9F, F0 90 or more, F4 at most 8F.
    const uint8_t aEdges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    for (int nLead = 0xC0; nLead <= 0xFF; ++nLead)
    {
        const int nTrail = Utf8TrailCount(static_cast<uint8_t>(nLead));
        // Leads from F8 on ask for 4 to 6 bytes, more than aTrail holds.
        if (nTrail > 3)
            continue;
        for (uint8_t b1 : aEdges)
            for (uint8_t b2 : aEdges)
            {
                // The last byte can stay fixed, since only the second byte's range depends on the
                // lead. Shorter sequences leave the tail unused.
                const uint8_t aTrail[3] = {b1, b2, 0x80};
                CUtf8Check check;
                check.Feed(static_cast<uint8_t>(nLead));
                for (int i = 0; i < nTrail; ++i)
                    check.Feed(aTrail[i]);
                // U+FFFD can stand for a rejection here because its own bytes, EF BF BD, never
                // come up: BD is not among the edges.
                const bool bDecoded =
                    DecodeUtf8(static_cast<uint8_t>(nLead), aTrail, nTrail) != REPLACEMENT_CHAR;
                EXPECT_EQ(check.IsValidMultiByte(), bDecoded)
                    << std::hex << nLead << " " << int(b1) << " " << int(b2);
            }
    }
}

} // namespace
