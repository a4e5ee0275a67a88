/*
 * Makes and removes private copies of a database in the temporary directory. Make creates a
 * uniquely named folder with mkdtemp while stop signals are held back, builds the object that
 * registers the folder and its files for removal on a signal, then copies the database and its
 * log; any failure after the folder exists drops the object, whose destructor removes the folder.
 * RemoveAbandonedCopies reads the pid from each matching folder name and removes the folders whose
 * process is gone.
 */
#include "platform/framework/PrivateStoreCopy.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace framework {
namespace {

constexpr std::string_view kFolderPrefix = "pastello-converter-";

// The files SQLite may make beside the database it reads.
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

void RemoveQuietly(const std::string& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);  // removes links, never what they point to
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The pid in a copy folder's name, or 0 when the name is not one of ours: the prefix, the
// pid (1 to 10 digits, no leading zero), "-" and mkdtemp's six letters or digits.
pid_t OwnerInName(std::string_view name) {
    constexpr std::size_t kSuffixSize = 7;  // "-XXXXXX"
    if (!name.starts_with(kFolderPrefix) || name.size() < kFolderPrefix.size() + kSuffixSize)
        return 0;
    // Example: "pastello-converter-1234-aB3xYz" has the suffix "-aB3xYz" and the digits "1234",
    // giving 1234.
    const std::string_view suffix = name.substr(name.size() - kSuffixSize);
    if (suffix[0] != '-' || !std::all_of(suffix.begin() + 1, suffix.end(), IsLetterOrDigit))
        return 0;
    const std::string_view digits =
        name.substr(kFolderPrefix.size(), name.size() - kFolderPrefix.size() - kSuffixSize);
    if (digits.empty() || digits.size() > 10 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), IsDigit))
        return 0;
    long pid = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // Digits beyond the range of pid_t give 0, not a truncated pid.
    return pid == static_cast<pid_t>(pid) ? static_cast<pid_t>(pid) : 0;
}

bool IsAbandoned(const std::string& folder, pid_t owner) {
    struct stat info;
    // lstat keeps a link from passing as a folder, and only folders of the current user qualify.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // Signal 0 only probes: ESRCH means no such process, while EPERM, a live process of another
    // user, keeps the folder. The current process's own copies are never taken.
    return owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH;
}

// Holds the stop signals back for its lifetime; one that arrives meanwhile is handled at
// its end.
class StopSignalsHeld {
public:
    StopSignalsHeld() {
        sigset_t stops;
        ::sigemptyset(&stops);
        for (int number : {SIGINT, SIGTERM, SIGHUP}) ::sigaddset(&stops, number);
        ::sigprocmask(SIG_BLOCK, &stops, &mBefore);
    }
    ~StopSignalsHeld() { ::sigprocmask(SIG_SETMASK, &mBefore, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t mBefore;
};

}  // namespace

std::unique_ptr<PrivateStoreCopy> PrivateStoreCopy::Make(const std::string& path) {
    std::error_code error;
    std::string folder = (fs::temp_directory_path(error) /
                          (std::string(kFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX"))
                             .string();
    if (error) return nullptr;
    std::unique_ptr<PrivateStoreCopy> copy;
    {
        StopSignalsHeld held;  // no stop falls between making the folder and registering it
        // mkdtemp replaces the six X's in place and makes the folder readable by the user alone;
        // on failure the held signals are released as the block ends.
        if (!::mkdtemp(folder.data())) return nullptr;
        try {
            copy.reset(new PrivateStoreCopy(folder));
        } catch (...) {
            RemoveQuietly(folder);
            throw;
        }
    }
    if (!fs::copy_file(path, copy->mPath, error) ||
        !fs::copy_file(path + "-wal", copy->mPath + "-wal", error))
        return nullptr;
    return copy;
}

PrivateStoreCopy::PrivateStoreCopy(std::string folder)
    : mFolder(std::move(folder)), mPath(mFolder + "/store") {
    mRegistrations.emplace_back(mFolder);
    mRegistrations.emplace_back(mPath);
    for (const char* suffix : kCompanionSuffixes) mRegistrations.emplace_back(mPath + suffix);
}

PrivateStoreCopy::~PrivateStoreCopy() { RemoveQuietly(mFolder); }

void RemoveAbandonedCopies() {
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) return;
    std::vector<std::string> abandoned;
    // A listing error ends the scan quietly; folders are gathered first and removed afterwards, so
    // removal does not disturb the iteration.
    for (fs::directory_iterator it(temporary, error), end; !error && it != end;
         it.increment(error)) {
        const pid_t owner = OwnerInName(it->path().filename().string());
        if (owner && IsAbandoned(it->path().string(), owner))
            abandoned.push_back(it->path().string());
    }
    for (const auto& folder : abandoned) RemoveQuietly(folder);
}

}  // namespace framework
