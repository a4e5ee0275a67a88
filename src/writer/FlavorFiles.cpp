#include "writer/FlavorFiles.h"

#include "platform/framework/NameLimit.h"
#include "platform/framework/Text.h"
#include "types/UTI_Conversion.h"
#include "writer/ChildFile.h"
#include "writer/DataFileName.h"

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

bool WriteFlavorFiles(const framework::FolderItem& folder, CarbonPasteboard& clipboard,
                      FlavorFiles& written, std::string& msg) {
    const std::size_t maxNameBytes = framework::MaxNameBytes(folder);
    for (std::int32_t index = 1; index <= clipboard.ItemCount(); ++index) {
        int flavorNumber = 0;
        const auto item = clipboard.ItemIdentifier(index);
        const auto flavors = clipboard.ItemFlavors(item);
        if (!flavors) continue;
        for (const std::string& uti : *flavors) {
            const auto block = clipboard.ItemFlavorData(item, uti);
            const std::string_view data = block ? block->Bytes() : std::string_view();
            const framework::TextEncoding* encoding =
                block ? UTI_Conversion::EncodingForUTI(uti, data) : nullptr;
            if (data.empty() || IsSkippedImage(uti)) continue;
            const std::int32_t scrapType = UTI_Conversion::UTIToScrap(uti);
            ++flavorNumber;
            const bool isFileURL = framework::EqualsIgnoreCase(uti, kFileURL);
            try {
                std::string extension = UTI_Conversion::ExtensionForUTI(uti);
                if (extension.empty())
                    extension = "dat";
                else if (!isFileURL)
                    written.typedFlavor = true;
                const std::string name =
                    DataFileName(flavorNumber, scrapType, uti, encoding, extension, maxNameBytes);
                WriteChildFile(folder, name, data);
            } catch (const framework::RuntimeException&) {
                msg = "Failed to write " + framework::Format(flavorNumber, "00");
                return false;
            }
            if (isFileURL) written.fileURLText = data;
        }
    }
    return true;
}

}  // namespace writer
