// bench/classify.cpp: prints "NAME: BK-VORTEX", "NAME: BK-EDASP" or "NAME: OTHER" for each file
// argument by the BK-format classifier alone, fed in blocks as a reader would; for
// bench/bk_format_accuracy.sh in place of `skrib --detect`.
#include <cstdio>
#include <string>
#include <vector>

#include "detect/BKFormatClassifier.h"

int main(int argc, char** argv)
{
    std::vector<uint8_t> buffer(16384);
    for (int i = 1; i < argc; ++i)
    {
        const std::string strArg = argv[i];
        if (strArg == "--detect" || strArg == "--")   // as the tool is called
            continue;
        std::FILE* f = std::fopen(argv[i], "rb");
        if (!f || std::fseek(f, 0, SEEK_END) != 0)
        {
            std::fprintf(stderr, "classify: %s: cannot read\n", argv[i]);
            if (f)
                std::fclose(f);
            continue;
        }
        const long nSize = std::ftell(f);
        std::rewind(f);
        CBKFormatClassifier classifier(static_cast<uint64_t>(nSize));
        size_t nRead;
        while (!classifier.IsDone() && (nRead = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
            classifier.Feed(buffer.data(), nRead);
        std::fclose(f);
        static const char* const s_aNames[] = {"OTHER", "BK-VORTEX", "BK-EDASP"};
        std::printf("%s: %s\n", argv[i], s_aNames[classifier.Decide()]);
    }
    return 0;
}
