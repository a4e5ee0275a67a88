/*
 * Writes one data file per usable clipboard flavor, posting each one as a file-work step. For each
 * item it lists the flavors, skips the image duplicates of TIFF, waits for write room and reads
 * the data. It then builds a fitted name from the UTI's scrap type, encoding and extension, and
 * records in FlavorFiles what the properties file needs.
 */
#include "writer/FlavorFiles.h"

#include <algorithm>
#include <vector>

#include "platform/framework/Text.h"
#include "types/UTI_Conversion.h"
#include "writer/ChildFile.h"
#include "writer/DataFileName.h"
#include "writer/FileWork.h"

namespace writer {
namespace {

constexpr std::string_view kFileURL = "public.file-url";
constexpr std::string_view kTIFF = "public.tiff";

bool PresentsTIFF(const std::vector<std::string>& flavors) {
    return std::any_of(flavors.begin(), flavors.end(), [](const std::string& uti) {
        return framework::EqualsIgnoreCase(uti, kTIFF);
    });
}

// An item that presents TIFF has its image written once, as TIFF: its other image flavors
// are the same picture again. Without TIFF every image flavor is written, so that no picture
// is lost.
bool IsSkippedImage(std::string_view uti, bool itemHasTIFF) {
    using framework::EqualsIgnoreCase;
    if (!itemHasTIFF || EqualsIgnoreCase(uti, kTIFF)) return false;
    return UTI_Conversion::UTIConformsTo(uti, "public.image") ||
           EqualsIgnoreCase(uti, "com.apple.rjpeg") || EqualsIgnoreCase(uti, "com.apple.atx");
}

}  // namespace

bool WriteFlavorFiles(const ClippingFolder& folder, CarbonPasteboard& clipboard,
                      FlavorFiles& written, std::string& msg) {
    const std::size_t maxNameBytes = NameLimit(folder.Item());
    for (std::int32_t index = 1; index <= clipboard.ItemCount(); ++index) {
        // Numbering restarts at each item and advances only for flavors that are written, so
        // skipped and empty flavors leave no gaps.
        int flavorNumber = 0;
        const auto item = clipboard.ItemIdentifier(index);
        const auto flavors = clipboard.ItemFlavors(item);
        if (!flavors) continue;
        const bool hasTIFF = PresentsTIFF(*flavors);
        for (const std::string& uti : *flavors) {
            // A skipped image is never asked for its data: it could be large.
            if (IsSkippedImage(uti, hasTIFF)) continue;
            // Waits before ItemFlavorData reads the bytes, so that queued writes stay near the
            // memory budget; an overdue stop raises here.
            WaitForWriteRoom();
            const auto block = clipboard.ItemFlavorData(item, uti);
            if (!block || block->Bytes().empty()) continue;
            const std::string_view data = block->Bytes();
            const framework::TextEncoding* encoding = UTI_Conversion::EncodingForUTI(uti, data);
            const std::int32_t scrapType = UTI_Conversion::UTIToScrap(uti);
            ++flavorNumber;
            const std::string failure = "Failed to write " + framework::Format(flavorNumber, "00");
            const bool isFileURL = framework::EqualsIgnoreCase(uti, kFileURL);
            std::string name;
            try {
                std::string extension = UTI_Conversion::ExtensionForUTI(uti);
                // A UTI without an extension gets "dat" and does not count as typed, and neither
                // does a file URL that has an extension, so a clipping of file URLs alone can
                // still get type 2.
                if (extension.empty())
                    extension = "dat";
                else if (!isFileURL)
                    written.typedFlavor = true;
                name =
                    DataFileName(flavorNumber, scrapType, uti, encoding, extension, maxNameBytes);
            } catch (const framework::RuntimeException&) {
                msg = failure;
                return false;
            }
            if (!WriteChildFileStep(folder, std::move(name), *block, failure, msg)) return false;
            // Each later file URL overwrites this, so the last one written wins.
            if (isFileURL) written.fileURLText = data;
        }
    }
    return true;
}

}  // namespace writer
