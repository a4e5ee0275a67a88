#pragma once
// The last file of a clipping folder, "properties.json": the clipping's name, its preview
// style, the application it came from and its kind, as indented JSON text. A clipping folder
// that holds it was written completely.

#include <string>
#include <string_view>

#include "platform/framework/Database.h"
#include "writer/ClippingFolder.h"

namespace writer {

// Writes "properties.json" into `folder` from the clipping's row. "type" is 2 for a clipping
// that carries a file URL and no other flavor with a file type of its own, 1 otherwise.
// A row without a ZAPPLICATION column raises NilObjectException before anything is written.
// The file is written as a step of the file work (writer/FileWork.h); a failed write gives
// "Failed to write properties file".
bool WritePropertiesFile(const ClippingFolder& folder, const framework::RecordSet& row,
                         std::string_view fileURLText, bool typedFlavor, std::string& msg);

}  // namespace writer
