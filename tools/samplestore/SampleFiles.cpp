/*
 * Creates a fixed set of sample files and folders with awkward names under one folder, and turns
 * their paths into percent-escaped file URLs. FileURL is built from the resolved paths that
 * MakeSampleFiles returns, so the files must be made first.
 */
#include "samplestore/SampleFiles.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace samplestore {
namespace fs = std::filesystem;

namespace {

// Names as real folders hold them: blanks, "&", "%", "#", ":" and text beyond ASCII.
constexpr struct {
    const char* name;
    bool isFolder;
} kSampleFiles[] = {
    {"Meeting notes.txt", false},
    {"Budget 2024.csv", false},
    {"r\xC3\xA9sum\xC3\xA9.pdf", false},
    {"100% done.txt", false},
    {"Photos & Videos", true},
    {"time 10:30.txt", false},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", false},
    {"#1 plan.md", false},
    {"Old Projects", true},
};

}  // namespace

std::vector<SampleFile> MakeSampleFiles(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // canonical runs only once the folder exists, because it fails on a missing path.
    const fs::path resolved = error ? fs::path() : fs::canonical(folder, error);
    if (error)
        throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
    std::vector<SampleFile> files;
    for (const auto& sample : kSampleFiles) {
        const fs::path path = resolved / sample.name;
        if (sample.isFolder) {
            // create_directory on a folder that already exists reports no error, so a second run
            // over the same folder succeeds.
            fs::create_directory(path, error);
        } else {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << "Sample file " << sample.name << "\n";
            // A stream that failed to open also fails the flush, so this one check covers both
            // opening and writing.
            if (!out.flush()) error = std::make_error_code(std::errc::io_error);
        }
        if (error)
            throw std::runtime_error("cannot create " + path.string() + ": " + error.message());
        files.push_back({path, sample.isFolder});
    }
    return files;
}

std::string FileURL(const SampleFile& file, bool localhost) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = localhost ? "file://localhost" : "file://";
    // Bytes are read as unsigned, so each half indexes kHex within 0 to 15. For "time 10:30.txt"
    // the space and the colon become "%20" and "%3A", giving "time%2010%3A30.txt".
    for (unsigned char byte : file.path.string()) {
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            url += static_cast<char>(byte);
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0xF];
        }
    }
    if (file.isFolder) url += '/';
    return url;
}

}  // namespace samplestore
