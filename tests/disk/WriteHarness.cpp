// tests/disk/WriteHarness.cpp: the writer's test runs.
#include "WriteHarness.h"

#include "CatalogText.h"

// Runs a list of puts against one disk image and turns the result into strings a test can compare.
// Put builds a request, and the small wrappers set one field on a copy, so they nest. RunWrites
// gives the requests in order to a single writer, so later ones meet what earlier ones wrote;
// ChangedBlocks and CatalogAfter then describe the image it leaves.
std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::vector<uint8_t> Vector(const std::string& str) { return std::vector<uint8_t>(str.begin(), str.end()); }

CPutRequest Put(const std::string& strPath, const std::string& strData, uint16_t nLoad)
{
    CPutRequest request;
    size_t nFrom = 0;
    // `NEW/SUB/C.TXT` gives the directories NEW and SUB, and what follows the last slash is the
    // name; without a slash dirPath stays empty.
    for (size_t nSlash; (nSlash = strPath.find('/', nFrom)) != std::string::npos; nFrom = nSlash + 1)
        request.dirPath.push_back(strPath.substr(nFrom, nSlash - nFrom));
    request.strName = strPath.substr(nFrom);
    request.data = Vector(strData);
    request.nLoad = nLoad;
    // A fixed date keeps the written bytes the same on every run, so tests can compare them.
    request.date = {2024, 5, 17};
    return request;
}

CPutRequest NoClobber(CPutRequest request) { request.bNoClobber = true; return request; }
CPutRequest ForceLoad(CPutRequest request) { request.bForceLoad = true; return request; }
CPutRequest OnPartition(CPutRequest request, int nPartition)
{
    request.nPartition = nPartition;
    return request;
}

CWriteRun RunWrites(const std::string& strImage, const std::vector<CPutRequest>& requests)
{
    CWriteRun run;
    run.strBefore = strImage;
    CImageWriter writer(Vector(strImage));
    for (const CPutRequest& request : requests)
    {
        // Taken anew for each request: a refusal must leave the image as the earlier requests left
        // it, which may differ from strBefore.
        const std::vector<uint8_t> before = writer.Bytes();
        const CPutResult result = writer.Put(request);
        if (!run.strOutcomes.empty())
            run.strOutcomes += "; ";
        switch (result.outcome)
        {
        case EPutOutcome::Added:    run.strOutcomes += "added"; break;
        case EPutOutcome::Replaced: run.strOutcomes += "replaced"; break;
        case EPutOutcome::Kept:     run.strOutcomes += "kept"; break;
        case EPutOutcome::Refused:  run.strOutcomes += result.strReason; break;
        }
        // A Put that writes nothing leaves every byte.
        if (result.outcome == EPutOutcome::Refused || result.outcome == EPutOutcome::Kept)
            if (writer.Bytes() != before)
                run.strOutcomes += " (but the image changed)";
    }
    run.strAfter = Bytes(writer.Bytes());
    run.strVerify = VerifyWrite(Vector(strImage), writer.Bytes(), writer.Written());
    return run;
}

std::string ChangedBlocks(const std::string& strBefore, const std::string& strAfter)
{
    const size_t nSize = std::max(strBefore.size(), strAfter.size());
    std::vector<size_t> blocks;
    for (size_t i = 0; i < nSize; ++i)
    {
        // Past its end the shorter image counts as zeros, so growth shows only where nonzero bytes
        // were written.
        const char a = i < strBefore.size() ? strBefore[i] : '\0';
        const char b = i < strAfter.size() ? strAfter[i] : '\0';
        // Offsets only rise, so checking the last entry is enough to list each block once.
        if (a != b && (blocks.empty() || blocks.back() != i / 512))
            blocks.push_back(i / 512);
    }
    std::string str;
    for (size_t i = 0; i < blocks.size();)
    {
        size_t j = i;
        // Neighbours join into one range: blocks 1, 3, 24, 25, 26 come out as `1 3 24-26`.
        while (j + 1 < blocks.size() && blocks[j + 1] == blocks[j] + 1)
            ++j;
        str += (str.empty() ? "" : " ") + std::to_string(blocks[i]);
        if (j > i)
            str += "-" + std::to_string(blocks[j]);
        i = j + 1;
    }
    return str;
}

std::string CatalogAfter(const std::string& strImage, size_t nVolume)
{
    const CDiskImage image = ImageOf(strImage);
    if (nVolume >= image.Volumes().size())
        return "<no volume>";
    return CatalogText(image.Volumes()[nVolume]);
}
