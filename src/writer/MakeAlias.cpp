#include "writer/MakeAlias.h"

#include <memory>

#include "platform/aliases/Aliases.h"

namespace writer {

std::string MakeAlias(framework::Ref<framework::FolderItem> target,
                      framework::Ref<framework::FolderItem> relativeTo) {
    // The alias service here makes absolute records only: a relative-to item is a failure
    // of the service, like a target that does not exist, and gives no record.
    if (!target || relativeTo) return {};
    const std::string& path = target->NativePath();
    unsigned char* record = nullptr;
    std::size_t length = 0;
    if (AliasRecordCreateWithPath(path.data(), path.size(), &record, &length) != 0) return {};
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(record,
                                                                         AliasRecordDispose);
    return std::string(reinterpret_cast<const char*>(record), length);
}

}  // namespace writer
