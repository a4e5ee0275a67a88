#include "writer/PublishFlavors.h"

#include <string>

#include "diagnostics/Debugging.h"
#include "platform/framework/MemoryBlock.h"
#include "platform/pasteboard/NSPasteboardMBS.h"

namespace writer {

std::shared_ptr<const std::string> StoredFlavorBytes(framework::RecordSet& flavorRow) {
    const auto rowid = flavorRow.Field("ZCONTENTSROWID");
    if (rowid && rowid->Type() != framework::FieldType::Null)
        return flavorRow.BlobValue("ZPASTEBOARD", "ZCONTENTS", rowid->IntegerValue());
    return flavorRow.Field("ZCONTENTS")->SharedNativeValue();
}

void PublishStoredFlavors(const framework::Ref<framework::RecordSet>& flavorRows) {
    auto general = NSPasteboardMBS::generalPasteboard();
    general.clearContents();
    NSPasteboardItemMBS item;
    while (!flavorRows->AtEnd()) {
        const std::string type = flavorRows->Field("ZCONTENTSTYPE")->StringValue();
        // The one copy of the bytes: the pasteboard shares the block from here on.
        const framework::MemoryBlock bytes(StoredFlavorBytes(*flavorRows));
        if (type.empty()) {
            // No type text, no flavor: the pasteboard cannot take it. It is recorded, so that
            // nothing of the store goes missing without a word.
            Debugging::LogError("Left out a flavor without a type of clipping " +
                                flavorRows->Field("ZTRANSACTION")->StringValue() + " (" +
                                std::to_string(bytes.Size()) + " bytes)");
        } else {
            item.SetDataForType(type, bytes);
        }
        flavorRows->MoveNext();
    }
    general.SetPasteboardItems({item});
}

}  // namespace writer
