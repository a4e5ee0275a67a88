#pragma once
// The files that the sample store's file URLs name, so that the converter finds real items
// behind them (and can make alias records of them).

#include <filesystem>
#include <string>
#include <vector>

namespace samplestore {

struct SampleFile {
    std::filesystem::path path;  // absolute, with every link resolved
    bool isFolder = false;
};

// Makes the sample files and folders in `folder` (creating it when missing), writing over
// earlier sample files of the same names and touching nothing else there. Raises
// std::runtime_error when they cannot be made.
std::vector<SampleFile> MakeSampleFiles(const std::filesystem::path& folder);

// The "file://" URL of a sample file: each byte of the path outside the unreserved
// characters and "/" percent-escaped, a folder's URL ending in "/". With `localhost` the
// URL names the host "localhost" instead of leaving it empty.
std::string FileURL(const SampleFile& file, bool localhost);

}  // namespace samplestore
