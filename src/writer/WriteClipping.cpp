#include "writer/WriteClipping.h"

#include "wrappers/CarbonPasteboard.h"
#include "writer/AliasRecord.h"
#include "writer/ClippingDate.h"
#include "writer/FileWork.h"
#include "writer/FlavorFiles.h"
#include "writer/MakeAlias.h"
#include "writer/PropertiesFile.h"
#include "writer/PublishFlavors.h"

namespace writer {

bool writeClipping(framework::Ref<framework::FolderItem> folder,
                   framework::Ref<framework::RecordSet> clipping,
                   const framework::Ref<framework::RecordSet>& flavorRows, std::string& msg) {
    PublishStoredFlavors(flavorRows);
    const ClippingFolder clippingFolder(*folder);

    // Another program may change the clipboard in between: whatever it then holds is
    // exported, as the clipboard is shared and not locked.
    const auto clipboard = CarbonPasteboard::Clipboard();
    bool modified = false;
    bool clientIsOwner = false;
    clipboard->Synchronize(modified, clientIsOwner);

    FlavorFiles written;
    if (!WriteFlavorFiles(clippingFolder, *clipboard, written, msg)) return false;
    if (!written.fileURLText.empty()) {
        // An item that this export may write is looked at once everything before it is
        // written, as a run on one thread would find it.
        if (!SettleFileWorkFor(PlaceOfFileURL(written.fileURLText), msg)) return false;
        const std::string record = MakeAlias(ItemForFileURL(written.fileURLText), nullptr);
        if (!record.empty() && !WriteAliasRecord(clippingFolder, record, msg)) return false;
    }
    if (!WritePropertiesFile(clippingFolder, *clipping, written.fileURLText, written.typedFlavor,
                             msg))
        return false;
    SetClippingDate(clippingFolder, *clipping);
    return true;
}

}  // namespace writer
