#include "platform/framework/FileSystemFailure.h"

#include <cstring>

#include "platform/framework/NoDestructor.h"

namespace framework {
namespace {

std::optional<FileSystemFailure>& Record() {
    static NoDestructor<std::optional<FileSystemFailure>> record;
    return *record;
}

}  // namespace

std::string FileSystemFailure::Description() const { return path + ": " + std::strerror(error); }

void RecordFileSystemFailure(const std::string& path, int error) {
    if (!Record()) Record() = FileSystemFailure{path, error};
}

void ClearFileSystemFailure() { Record().reset(); }

std::optional<FileSystemFailure> FirstFileSystemFailure() { return Record(); }

}  // namespace framework
