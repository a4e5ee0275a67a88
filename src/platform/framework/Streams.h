#pragma once
// Byte and text output streams on files. A stream owns its file descriptor and closes it
// when it is released; a write that fails raises IOException with the errno text.

#include <string_view>

namespace framework {

class FileStream {
public:
    explicit FileStream(int fd) noexcept : mFd(fd) {}
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Writes all of `bytes`, or raises IOException.
    void Write(std::string_view bytes);
    // Closes the file; a failure to close (a delayed write error) raises IOException.
    void Close();

private:
    int mFd;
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
