#pragma once
// The data files of a clipping folder: one file per flavor that the clipboard presents,
// read back through its Carbon side, with the data exactly as the clipboard gives it.

#include <string>

#include "wrappers/CarbonPasteboard.h"
#include "writer/ClippingFolder.h"

namespace writer {

// What the data files tell the rest of the clipping folder.
struct FlavorFiles {
    // The data of the last "public.file-url" flavor written; empty when none.
    std::string fileURLText;
    // Whether a written flavor other than "public.file-url" has an extension of its own.
    bool typedFlavor = false;
};

// Writes one data file per flavor of every item on `clipboard`, numbered from 01 within
// each item, leaving out flavors without data and, of an item that presents "public.tiff",
// every other image flavor (whose data is never asked for); an item without TIFF has all its
// image flavors written, each with its own extension. Each file is a step of the file work
// (writer/FileWork.h), which shares the clipboard's bytes. A name that cannot be made, or a failed
// write, gives "Failed to write " with the flavor's number; the files written before stay. Errors
// of the type lookups are not caught.
bool WriteFlavorFiles(const ClippingFolder& folder, CarbonPasteboard& clipboard,
                      FlavorFiles& written, std::string& msg);

}  // namespace writer
