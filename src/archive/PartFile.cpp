#include "archive/PartFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/IndexFile.h"
#include "platform/framework/RuntimeException.h"

namespace archive {
namespace {

// As IndexFile's buffer: a write call then costs little beside its bytes.
constexpr std::size_t kBufferBytes = 256 * 1024;

// A file without a name in `folder`; on a file system that cannot make one, a named file
// that loses its name at once. -1 when neither can be had.
int AnonymousFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
    std::string name = folder + "/.index-part-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

}  // namespace

PartFile::PartFile(const std::filesystem::path& folder)
    : mFolder(folder.string()), mFd(AnonymousFile(mFolder)) {
    if (mFd < 0) Fail("create a scratch file in");
}

PartFile::~PartFile() { ::close(mFd); }

void PartFile::Fail(const char* doing) const {
    throw framework::IOException(std::string("Cannot ") + doing + " " + mFolder + ": " +
                                 std::strerror(errno));
}

void PartFile::Append(std::string_view bytes) {
    mBuffer += bytes;
    if (mBuffer.size() >= kBufferBytes) Flush();
}

void PartFile::Flush() {
    for (std::string_view rest = mBuffer; !rest.empty();) {
        const ssize_t done = ::write(mFd, rest.data(), rest.size());
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) Fail("write a scratch file in");
        rest.remove_prefix(static_cast<std::size_t>(done));
        mWritten += static_cast<std::uint64_t>(done);
    }
    mBuffer.clear();
}

void PartFile::CopyTo(std::uint64_t offset, std::uint64_t bytes, IndexFile& out) {
    if (offset + bytes > mWritten) Flush();
    std::string piece(static_cast<std::size_t>(std::min<std::uint64_t>(bytes, kBufferBytes)), '\0');
    while (bytes > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, piece.size()));
        const ssize_t got = ::pread(mFd, piece.data(), want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = EIO;  // the file is shorter than what was written to it
            Fail("read a scratch file in");
        }
        out.Append(std::string_view(piece.data(), static_cast<std::size_t>(got)));
        offset += static_cast<std::uint64_t>(got);
        bytes -= static_cast<std::uint64_t>(got);
    }
}

}  // namespace archive
