#include "writer/FlavorFiles.h"

#include "platform/framework/Text.h"
#include "types/UTI_Conversion.h"
#include "writer/ChildFile.h"
#include "writer/DataFileName.h"
#include "writer/FileWork.h"

namespace writer {
namespace {

constexpr std::string_view kFileURL = "public.file-url";

// Of all image flavors only TIFF is written.
bool IsSkippedImage(std::string_view uti) {
    using framework::EqualsIgnoreCase;
    const bool image = UTI_Conversion::UTIConformsTo(uti, "public.image") ||
                       EqualsIgnoreCase(uti, "com.apple.rjpeg") ||
                       EqualsIgnoreCase(uti, "com.apple.atx");
    return image && !EqualsIgnoreCase(uti, "public.tiff");
}

}  // namespace

bool WriteFlavorFiles(const ClippingFolder& folder, CarbonPasteboard& clipboard,
                      FlavorFiles& written, std::string& msg) {
    const std::size_t maxNameBytes = NameLimit(folder.Item());
    for (std::int32_t index = 1; index <= clipboard.ItemCount(); ++index) {
        int flavorNumber = 0;
        const auto item = clipboard.ItemIdentifier(index);
        const auto flavors = clipboard.ItemFlavors(item);
        if (!flavors) continue;
        for (const std::string& uti : *flavors) {
            // A skipped image is never asked for its data: it could be large.
            if (IsSkippedImage(uti)) continue;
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
            if (isFileURL) written.fileURLText = data;
        }
    }
    return true;
}

}  // namespace writer
