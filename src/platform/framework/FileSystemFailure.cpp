#include "platform/framework/FileSystemFailure.h"

#include <cstring>
#include <mutex>

#include "platform/framework/NoDestructor.h"

namespace framework {
namespace {

// The record and the lock that keeps it whole: an export writes on one thread and reads
// and reports on another.
struct Shared {
    std::mutex lock;
    std::optional<FileSystemFailure> record;
};

Shared& TheShared() {
    static NoDestructor<Shared> shared;
    return *shared;
}

}  // namespace

std::string FileSystemFailure::Description() const { return path + ": " + std::strerror(error); }

void RecordFileSystemFailure(const std::string& path, int error) {
    Shared& shared = TheShared();
    const std::lock_guard guard(shared.lock);
    if (!shared.record) shared.record = FileSystemFailure{path, error};
}

void ClearFileSystemFailure() {
    Shared& shared = TheShared();
    const std::lock_guard guard(shared.lock);
    shared.record.reset();
}

std::optional<FileSystemFailure> FirstFileSystemFailure() {
    Shared& shared = TheShared();
    const std::lock_guard guard(shared.lock);
    return shared.record;
}

}  // namespace framework
