#pragma once
// The CopyQ item of one exported clipping: every data file of its folder under a MIME type,
// so that nothing stored is lost, and its name, application and date as the item's notes.
//
// - text/plain: the clipping's plain text as UTF-8. The other plain-text files are left out
//   when they only repeat that text in their encoding (as the system's translations do);
//   one that says something else keeps its bytes under a type of its own.
// - text/rtf and text/html: the RTF and HTML files' bytes; text/uri-list: the file URL's.
// - image/png: the PNG file, else the first image that decodes, converted to PNG; every image
//   also keeps its own bytes under its own type (image/tiff, image/jpeg, image/gif). (The
//   order of an item's formats does not matter: CopyQ keeps them by type.)
// - Every other file, the alias record included: application/x-pastello-<UTI> (its bytes).
// - application/x-copyq-item-notes: one line, "name — application — 16 Sep 2011 22:33"
//   (the date in local time; a part that is missing is left out).
//
// The bytes go straight to the end of a call's data, each file read into it once, with no
// copy of its own on the way.

#include <filesystem>
#include <string>
#include <vector>

#include "archive/ExportFolder.h"
#include "copyq/CopyQServer.h"

namespace copyq {

struct ClippingItemData {
    Item item;  // its formats are slices of the data
    // The images to convert for image/png, in order, when the clipping has images but no
    // PNG; the first that decodes gives the item's image/png (AddPng).
    std::vector<std::filesystem::path> pngFrom;
};

// Reads the clipping's files below the export folder `root` to the end of `data`. Raises
// framework::IOException when a file cannot be read (a link is not read). Converting images
// is left to AddPng, which costs more than all the rest, so that it can run beside the
// reading of the next clippings.
ClippingItemData ClippingItem(const std::filesystem::path& root, const archive::Clipping& clipping,
                              std::string& data);

// Adds image/png to `item` from the first of `images` that decodes, its bytes at the end of
// `data`; nothing when none decodes.
void AddPng(Item& item, const std::vector<std::filesystem::path>& images, std::string& data);

// The notes that CopyQ shows with the item.
std::string ItemNotes(const archive::Clipping& clipping);

}  // namespace copyq
