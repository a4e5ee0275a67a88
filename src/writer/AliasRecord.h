#pragma once
// The "alias record" file of a clipping that refers to a file: the platform's alias record
// of the item that the clipping's file URL names. The record itself is made by
// writer::MakeAlias (writer/MakeAlias.h).

#include <string>
#include <string_view>

#include "platform/framework/FolderItem.h"
#include "writer/ClippingFolder.h"

namespace writer {

// The item that file URL text names, or nothing: text that is no file URL, or a URL of no
// existing item, simply has no alias record.
framework::Ref<framework::FolderItem> ItemForFileURL(std::string_view fileURLText);
// Where that item would be, whether it exists or not; nothing for text that names no place.
framework::Ref<framework::FolderItem> PlaceOfFileURL(std::string_view fileURLText);

// Writes `record` as "alias record" in `folder`, replacing a file of that name, as a step of
// the file work (writer/FileWork.h); a failed write gives "Failed to write alias record".
bool WriteAliasRecord(const ClippingFolder& folder, const std::string& record, std::string& msg);

}  // namespace writer
