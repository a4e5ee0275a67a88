/*
 * Builds the clipping's properties as indented JSON from its row and the flavor results, then
 * posts the text as the folder's properties file.
 */
#include "writer/PropertiesFile.h"

#include "platform/framework/JSONItem.h"
#include "platform/framework/TextEncoding.h"
#include "writer/ChildFile.h"

namespace writer {
namespace {

// A column's text with every sequence that is not UTF-8 read as U+FFFD, so that the file is
// always UTF-8 JSON.
std::string TextOf(const framework::Ref<framework::DatabaseField>& column) {
    return framework::SanitizeUTF8(column->StringValue());
}

framework::JSONItem Properties(const framework::RecordSet& row, std::string_view fileURLText,
                               bool typedFlavor) {
    framework::JSONItem top;
    top.Compact = false;
    top.IndentSpacing = 2;
    top.EscapeSlashes = true;
    // A row without a ZNAME column gets neither "name" nor "previewStyle".
    if (const auto name = row.Field("ZNAME")) {
        top.Value("name", TextOf(name));
        top.Value("previewStyle", 2);
    }
    // AppName sits in a nested object under "metaInfo".
    auto metaInfo = framework::Ref<framework::JSONItem>::Make();
    metaInfo->Value("AppName", TextOf(row.Field("ZAPPLICATION")));
    top.Value("metaInfo", metaInfo);
    // For example, a file URL whose other flavors are all "dat" gives 2; adding a flavor with its
    // own extension, or having no file URL, gives 1.
    top.Value("type", !fileURLText.empty() && !typedFlavor ? 2 : 1);
    return top;
}

}  // namespace

bool WritePropertiesFile(const ClippingFolder& folder, const framework::RecordSet& row,
                         std::string_view fileURLText, bool typedFlavor, std::string& msg) {
    const framework::JSONItem properties = Properties(row, fileURLText, typedFlavor);
    return WriteChildFileStep(folder, std::string(kPropertiesFileName),
                              framework::MemoryBlock(properties.ToString()),
                              "Failed to write properties file", msg);
}

}  // namespace writer
