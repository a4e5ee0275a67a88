#pragma once
// Byte and text output streams on files. A stream owns its file descriptor and closes it
// when it is released; a write that fails raises IOException with the errno text. A stream
// given its file's path also records the failure (FileSystemFailure.h); the log's text
// streams are not, so that a failed log line never stands in for the failure it reports.

#include <string>
#include <string_view>
#include <utility>

namespace framework {

class FileStream {
public:
    explicit FileStream(int fd, std::string path = {}) noexcept : mFd(fd), mPath(std::move(path)) {}
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Writes all of `bytes`, or raises IOException.
    void Write(std::string_view bytes);
    // Closes the file; a failure to close (a delayed write error) raises IOException.
    void Close();

private:
    [[noreturn]] void Fail(const char* what, int error) const;

    int mFd;
    std::string mPath;  // empty: failures are not recorded
};

// Writes bytes to a file made by FolderItem::CreateBinaryFile.
class BinaryStream : public FileStream {
public:
    using FileStream::FileStream;
};

// Appends text to a file opened by FolderItem::AppendToTextFile; adds no line ends.
class TextOutputStream : public FileStream {
public:
    using FileStream::FileStream;
};

}  // namespace framework
