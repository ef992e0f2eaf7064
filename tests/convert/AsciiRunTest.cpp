// Every plain-ASCII run counter this build and this processor have must agree with the plain
// definition (0x20..0x7E) for every byte value at every offset of a vector step, and never read
// past the size it is given.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert/AsciiRun.h"

namespace {
std::vector<std::string> KernelNames()
{
    std::vector<std::string> names;
    for (const char* szName : {"scalar", "sse2", "avx2"})
        if (GetAsciiRunKernel(szName))
            names.push_back(szName);
    return names;
}

class AsciiRunTest : public ::testing::TestWithParam<std::string>
{
};

TEST_P(AsciiRunTest, StopsAtTheFirstByteThatIsNotPlain)
{
    const CAsciiRunCounter fnCount = GetAsciiRunKernel(GetParam().c_str());
    ASSERT_NE(fnCount, nullptr);
    for (int b = 0; b < 256; ++b)
    {
        const bool bPlain = b >= 0x20 && b <= 0x7E;
        for (size_t nAt = 0; nAt < 70; ++nAt)
        {
            std::vector<uint8_t> bytes(80, 'a');
            bytes[nAt] = static_cast<uint8_t>(b);
            const size_t nExpected = bPlain ? bytes.size() : nAt;
            EXPECT_EQ(fnCount(bytes.data(), bytes.size()), nExpected)
                << GetParam() << ": byte " << b << " at " << nAt;
        }
    }
}

TEST_P(AsciiRunTest, CountsNoFurtherThanTheSizeGiven)
{
    const CAsciiRunCounter fnCount = GetAsciiRunKernel(GetParam().c_str());
    ASSERT_NE(fnCount, nullptr);
    // The bytes after the size are not plain: a kernel that read them would stop there or
    // count past the end.
    std::vector<uint8_t> bytes(100, 0x80);
    for (size_t nSize = 0; nSize <= 64; ++nSize)
    {
        for (size_t i = 0; i < nSize; ++i)
            bytes[i] = 'x';
        EXPECT_EQ(fnCount(bytes.data(), nSize), nSize) << GetParam() << ": size " << nSize;
        for (size_t i = 0; i < nSize; ++i)
            bytes[i] = 0x80;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, AsciiRunTest, ::testing::ValuesIn(KernelNames()),
                         [](const auto& info) { return info.param; });

TEST(AsciiRunChoice, TheKernelInUseIsOneThatExists)
{
    const std::string strName = GetAsciiRunKernelName();
    EXPECT_NE(GetAsciiRunKernel(strName.c_str()), nullptr) << strName;
    const uint8_t text[] = "plain\x1Ftext";
    EXPECT_EQ(CountPlainAscii(text, sizeof text - 1), 5u);
}
} // namespace
