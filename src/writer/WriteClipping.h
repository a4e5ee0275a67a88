#pragma once
// The clipping writer: fills one clipping folder by a round trip through the system
// clipboard. The stored flavors are published as one item and read back through the
// clipboard's Carbon side, so that the system names every flavor by its UTI and adds its
// translations; then come the data files, the alias record and, last, the properties file,
// so that a folder holding "properties.json" was written completely. The folder and its
// files then take the date the clipping was taken.
//
// Every operation on the folder is a step of the file work (writer/FileWork.h): done at
// once, or, during an export, in its turn on the export's writing thread, the dates once that
// thread has written the clipping. Then a failure there shows here only as false, once the
// work has failed; the export takes its message from the work.

#include <string>

#include "platform/framework/Database.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Ref.h"

namespace writer {

// Fills `folder` from the clipping row `clipping` stands on and that clipping's ZPASTEBOARD
// rows, `flavorRows`. On false, `msg` names the failure.
bool writeClipping(framework::Ref<framework::FolderItem> folder,
                   framework::Ref<framework::RecordSet> clipping,
                   const framework::Ref<framework::RecordSet>& flavorRows, std::string& msg);

}  // namespace writer
