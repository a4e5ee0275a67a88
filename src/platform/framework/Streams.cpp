#include "platform/framework/Streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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
            throw IOException(std::string("Write failed: ") + std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void FileStream::Close() {
    if (mFd < 0) return;
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0) throw IOException(std::string("Close failed: ") + std::strerror(errno));
}

}  // namespace framework
