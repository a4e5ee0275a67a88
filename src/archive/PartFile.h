#pragma once
// A scratch file for parts of the index that are written before their place in it is known:
// appended to through a buffer, read back by ranges. It has no name, so it is gone with its
// descriptor however the process ends, and never left beside the index.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace archive {

class IndexFile;

class PartFile {
public:
    // A new, empty file in `folder`, on the same file system as the index. Raises
    // framework::IOException naming the folder.
    explicit PartFile(const std::filesystem::path& folder);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Raises framework::IOException when a write fails.
    void Append(std::string_view bytes);
    // The bytes appended so far: where the next Append begins.
    std::uint64_t Size() const noexcept { return mWritten + mBuffer.size(); }
    // Appends its `bytes` bytes from `offset` on to `out`; raises framework::IOException.
    void CopyTo(std::uint64_t offset, std::uint64_t bytes, IndexFile& out);

private:
    void Flush();
    [[noreturn]] void Fail(const char* doing) const;

    std::string mFolder;  // for messages
    int mFd;
    std::uint64_t mWritten = 0;
    std::string mBuffer;
};

}  // namespace archive
