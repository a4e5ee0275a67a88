#include "writer/PublishFlavors.h"

#include <string>

#include "diagnostics/Debugging.h"
#include "platform/framework/MemoryBlock.h"
#include "platform/pasteboard/NSPasteboardMBS.h"

namespace writer {

void PublishStoredFlavors(const framework::Ref<framework::RecordSet>& flavorRows) {
    auto general = NSPasteboardMBS::generalPasteboard();
    general.clearContents();
    NSPasteboardItemMBS item;
    while (!flavorRows->AtEnd()) {
        const std::string type = flavorRows->Field("ZCONTENTSTYPE")->StringValue();
        // The one copy of the bytes: the pasteboard shares the block from here on.
        const std::string_view bytes = flavorRows->Field("ZCONTENTS")->NativeValue();
        if (type.empty()) {
            // No type text, no flavor: the pasteboard cannot take it. It is recorded, so that
            // nothing of the store goes missing without a word.
            Debugging::LogError("Left out a flavor without a type of clipping " +
                                flavorRows->Field("ZTRANSACTION")->StringValue() + " (" +
                                std::to_string(bytes.size()) + " bytes)");
        } else {
            item.SetDataForType(type, framework::MemoryBlock(std::string(bytes)));
        }
        flavorRows->MoveNext();
    }
    general.SetPasteboardItems({item});
}

}  // namespace writer
