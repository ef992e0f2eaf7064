// driver/ImageOutput.h: a BK disk image as the folder of a run's outputs (-d IMAGE::DIR): read
// once at the start, each output converted in memory and put into the image's bytes, the image
// written whole at the end, only when every file went in and the new image reads back right.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "disk/VolumeWriter.h"
#include "driver/ConvertFile.h"
#include "driver/Outcome.h"

// Where one output goes in the image.
struct CImageTarget
{
    std::string strRaw;           // its name in the BK's KOI-8, as the output-name rule gave it
    std::string strShown;         // "IMAGE::DIR/LEGALNAME" in UTF-8, for the console
    std::string strReason;        // why it cannot go in (a character the BK set lacks); empty: it can
};

class CImageOutput
{
public:
    // What the run asks of every output: -n, --load (nLoad, when bLoadGiven).
    CImageOutput(bool bNoClobber, bool bLoadGiven, uint16_t nLoad);
    ~CImageOutput();

    // Reads strImage and takes strPath as the folder (on a hard disk "N/DIR", N the partition as
    // --list names it IMAGE#N). Returns EXIT_ALL_DONE, or the status to stop the run with, its
    // reason printed: EXIT_USAGE for a folder that cannot be named (no partition number on a
    // hard disk, a character the BK set lacks, ".."), EXIT_FILES_FAILED for an image that
    // cannot be read, holds no BK file system or no such partition.
    int Open(const std::string& strImage, const std::string& strPath);

    // The place of an output whose name (the last component of the output-name rule's) is
    // strName, in UTF-8.
    CImageTarget Target(const std::string& strName) const;

    // Converts params.m_strInName into memory and puts it into the image as target says (the
    // refusal's reason on standard error): OUTCOME_CONVERTED when it went in, OUTCOME_LEFT for a
    // file -n keeps (or one the conversion leaves), OUTCOME_FAILED otherwise.
    EOutcome Convert(const CConvParams& params, CFileRoute route, const CImageTarget& target);

    // After the last file: writes the image whole over the old one when something went in, no
    // file of the run failed, and the new image reads back right; else leaves it as it was with
    // "IMAGE: not written: REASON" on standard error. False when the image was not written
    // and had to be.
    bool Finish(const CBatchResult& result);

private:
    bool m_bNoClobber;
    bool m_bLoadGiven;
    uint16_t m_nLoad;
    std::string m_strImage;
    EFileSystem m_fs = EFileSystem::MkDos;
    int m_nPartition = 0;
    std::vector<std::string> m_dirs;   // the folder's names in KOI-8 as given, from the root
    std::string m_strShownDir;         // "IMAGE::" then the folder's legal names and '/'
    std::unique_ptr<CImageWriter> m_pWriter;
    CDiskDate m_date;                  // the local date of the run
    std::set<std::string> m_put;       // the names put in this run: a second output under one
                                       // is refused, as under -d DIR
};
