/*
 * Makes a private temporary folder with mkdtemp and registers it and its three file paths for
 * removal on a signal. Each file is written by filling "incoming" and then renaming it over its
 * target. The destructor removes the files first and the folder last.
 */
#include "copyq/WorkFolder.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/framework/RuntimeException.h"

namespace copyq {
namespace {

// TMPDIR when CopyQ can open a path below it in any locale, else /tmp.
std::string TemporaryFolders() {
    const char* chosen = ::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. A relative path, or one holding a space or any non-ASCII
    // byte, falls back to "/tmp".
    const std::string folder = chosen && *chosen ? chosen : "/tmp";
    const bool plain = std::all_of(folder.begin(), folder.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '/' || c == '-' || c == '_' || c == '.';
    });
    return plain && folder.starts_with('/') ? folder : "/tmp";
}

// Reads errno when called, so it must run before any other call that could change errno.
std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

WorkFolder::WorkFolder() {
    std::string path = TemporaryFolders() + "/pastello-copyq-XXXXXX";
    // mkdtemp replaces the XXXXXX in the string's own buffer and creates the folder with mode
    // 0700.
    if (!::mkdtemp(path.data()))
        throw framework::IOException(
            Reason("Can't make a temporary folder in " + TemporaryFolders()));
    mPath = path;
    mFolderOnSignal = std::make_unique<framework::RemovedOnSignal>(mPath);
    mRequestOnSignal = std::make_unique<framework::RemovedOnSignal>(RequestFile());
    mDataOnSignal = std::make_unique<framework::RemovedOnSignal>(DataFile());
    mIncomingOnSignal = std::make_unique<framework::RemovedOnSignal>(IncomingFile());
}

// The files go before rmdir, which fails on a folder that is not empty. Unlinking a file that was
// never written just fails unseen.
WorkFolder::~WorkFolder() {
    ::unlink(RequestFile().c_str());
    ::unlink(DataFile().c_str());
    ::unlink(IncomingFile().c_str());
    ::rmdir(mPath.c_str());
}

void WorkFolder::Write(const std::string& file, const std::string& bytes) const {
    const std::string incoming = IncomingFile();
    const int fd =
        ::open(incoming.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw framework::IOException(Reason("Can't write " + file));
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop continues from the bytes done. A write
    // interrupted by a signal is retried.
    while (written < bytes.size()) {
        const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) {
            // The message is built before close, so that close cannot overwrite the errno it
            // reports.
            const std::string message = Reason("Can't write " + file);
            ::close(fd);
            throw framework::IOException(message);
        }
        written += static_cast<std::size_t>(done);
    }
    // rename within one folder replaces the target in one step, so a reader sees either the old
    // file or the new one whole.
    if (::close(fd) != 0 || ::rename(incoming.c_str(), file.c_str()) != 0)
        throw framework::IOException(Reason("Can't write " + file));
}

}  // namespace copyq
