// The clipping writer: fills one clipping folder by a round trip through the system
// clipboard. The stored flavors are published as one item and read back through the
// clipboard's Carbon side, so that the system names every flavor by its UTI and adds its
// translations; then come the data files, the alias record and, last, the properties file,
// so that a folder holding "properties.json" was written completely. The folder and its
// files then take the date the clipping was taken.

#include "pasteboard/CarbonPasteboard.h"
#include "store/PastelloDB.h"
#include "store/StoreKey.h"
#include "writer/AliasRecord.h"
#include "writer/ClippingDate.h"
#include "writer/FlavorFiles.h"
#include "writer/PropertiesFile.h"
#include "writer/PublishFlavors.h"

bool PastelloDB::writeClipping(framework::Ref<framework::FolderItem> folder,
                               framework::Ref<framework::RecordSet> clipping, std::string& msg) {
    writer::PublishStoredFlavors(mDB->SQLSelect("SELECT * FROM ZPASTEBOARD WHERE ZTRANSACTION=?",
                                                {StoreKey(*clipping->Field("Z_PK"))}));

    // Another program may change the clipboard in between: whatever it then holds is
    // exported, as the clipboard is shared and not locked.
    const auto clipboard = CarbonPasteboard::Clipboard();
    bool modified = false;
    bool clientIsOwner = false;
    clipboard->Synchronize(modified, clientIsOwner);

    writer::FlavorFiles written;
    if (!writer::WriteFlavorFiles(*folder, *clipboard, written, msg)) return false;
    if (!written.fileURLText.empty()) {
        const std::string record = MakeAlias(writer::ItemForFileURL(written.fileURLText), nullptr);
        if (!record.empty() && !writer::WriteAliasRecord(*folder, record, msg)) return false;
    }
    if (!writer::WritePropertiesFile(*folder, *clipping, written.fileURLText, written.typedFlavor,
                                     msg))
        return false;
    writer::SetClippingDate(*folder, *clipping);
    return true;
}
