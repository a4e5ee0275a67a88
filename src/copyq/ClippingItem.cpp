#include "copyq/ClippingItem.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "archive/Images.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/TextEncoding.h"

namespace copyq {
namespace {

using framework::TextEncoding;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad() || !file.is_open()) throw framework::IOException("Can't read " + path.string());
    return bytes;
}

// The types that CopyQ and other Linux programs know a flavor by.
const std::map<std::string, std::string>& KnownTypes() {
    static const std::map<std::string, std::string> types = {
        {"public.rtf", "text/rtf"},           {"public.html", "text/html"},
        {"public.file-url", "text/uri-list"}, {"public.png", "image/png"},
        {"public.tiff", "image/tiff"},        {"public.jpeg", "image/jpeg"},
        {"com.compuserve.gif", "image/gif"},
    };
    return types;
}

// A type of its own for a flavor nobody else knows: the UTI, with anything a MIME type may
// not hold as "_".
std::string OwnType(const std::string& uti) {
    std::string type = "application/x-pastello-" + (uti.empty() ? "alias-record" : uti);
    for (auto& c : type) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' ||
                             c == '/' || c == '_';
        if (!allowed) c = '_';
    }
    return type;
}

// The bytes the system's translation of `text` into the plain-text flavor `uti` has; nothing
// for a type that is not one of the plain-text flavors.
std::optional<std::string> Translation(const std::string& text, const std::string& uti) {
    if (uti == "public.utf8-plain-text") return text;
    if (uti == "public.utf16-plain-text")
        return framework::ConvertEncoding(text, TextEncoding::UTF8(), TextEncoding::UTF16LE());
    if (uti == "public.utf16-external-plain-text") {
        const auto units =
            framework::ConvertEncoding(text, TextEncoding::UTF8(), TextEncoding::UTF16LE());
        if (units) return "\xFF\xFE" + *units;
        return std::nullopt;
    }
    if (uti == "com.apple.traditional-mac-plain-text")
        return framework::ConvertEncoding(text, TextEncoding::UTF8(), TextEncoding::MacRoman(),
                                          '?');
    return std::nullopt;
}

bool IsPlainText(const std::string& uti) {
    return uti == "public.utf8-plain-text" || uti == "public.utf16-plain-text" ||
           uti == "public.utf16-external-plain-text" ||
           uti == "com.apple.traditional-mac-plain-text";
}

// Adds a format; a type that the item has already gets "-2", "-3" ... so both stay.
void Add(std::vector<ItemData>& item, std::string mime, std::string bytes) {
    const auto taken = [&](const std::string& type) {
        return std::any_of(item.begin(), item.end(),
                           [&](const ItemData& data) { return data.mime == type; });
    };
    std::string type = mime;
    for (int number = 2; taken(type); ++number) type = mime + "-" + std::to_string(number);
    item.push_back({std::move(type), std::move(bytes)});
}

}  // namespace

std::vector<ItemData> ClippingItem(const std::filesystem::path& root,
                                   const archive::Clipping& clipping) {
    std::vector<ItemData> item;
    const auto text = archive::PlainText(root, clipping);
    if (text) item.push_back({"text/plain", *text});

    bool png =
        std::any_of(clipping.files.begin(), clipping.files.end(),
                    [](const archive::ClippingFile& file) { return file.uti == "public.png"; });
    for (const auto& file : clipping.files) {
        const auto path = root / clipping.folder / file.file;
        std::string bytes = ReadFile(path);
        if (IsPlainText(file.uti)) {
            if (text && Translation(*text, file.uti) == bytes) continue;
            Add(item, OwnType(file.uti), std::move(bytes));
            continue;
        }
        if (archive::IsImage(file) && !png) {
            if (auto converted = archive::PngOf(path)) {
                Add(item, "image/png", std::move(*converted));
                png = true;
            }
        }
        const auto known = KnownTypes().find(file.uti);
        Add(item, known != KnownTypes().end() ? known->second : OwnType(file.uti),
            std::move(bytes));
    }
    Add(item, "application/x-copyq-item-notes", ItemNotes(clipping));
    return item;
}

std::string ItemNotes(const archive::Clipping& clipping) {
    std::string notes;
    if (clipping.name) notes += "Name: " + *clipping.name + "\n";
    if (clipping.application) notes += "Application: " + *clipping.application + "\n";
    notes += "Date: " + clipping.date;
    return notes;
}

}  // namespace copyq
