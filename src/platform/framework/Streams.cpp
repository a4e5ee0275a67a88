/*
 * Write loops until every byte has gone, retrying on EINTR. A failed write or close records the
 * failure against the path, if one was given, and raises IOException with the errno text.
 */
#include "platform/framework/Streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/framework/FileSystemFailure.h"
#include "platform/framework/RuntimeException.h"

namespace framework {

FileStream::~FileStream() {
    if (mFd >= 0) ::close(mFd);
}

void FileStream::Write(std::string_view bytes) {
    if (mFd < 0) throw IOException("Write to a closed stream");
    while (!bytes.empty()) {
        const ssize_t written = ::write(mFd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("Write failed: ", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void FileStream::Close() {
    if (mFd < 0) return;
    const int fd = mFd;
    // Cleared before close, so that a failed close is never attempted again by the destructor.
    mFd = -1;
    if (::close(fd) != 0) Fail("Close failed: ", errno);
}

void FileStream::Fail(const char* what, int error) const {
    if (!mPath.empty()) RecordFileSystemFailure(mPath, error);
    throw IOException(what + std::string(std::strerror(error)));
}

}  // namespace framework
