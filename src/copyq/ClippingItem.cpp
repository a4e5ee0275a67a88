#include "copyq/ClippingItem.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <map>
#include <sstream>
#include <string_view>

#include "archive/Images.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/TextEncoding.h"

namespace copyq {
namespace {

using framework::TextEncoding;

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

// Adds the format of `length` bytes at `offset`; a type that the item has already gets "-2",
// "-3" ... so both stay.
void Add(Item& item, const std::string& mime, std::uint64_t offset, std::uint64_t length) {
    const auto taken = [&](const std::string& type) {
        return std::any_of(item.begin(), item.end(),
                           [&](const ItemFormat& format) { return format.mime == type; });
    };
    std::string type = mime;
    for (int number = 2; taken(type); ++number) type = mime + "-" + std::to_string(number);
    item.push_back({std::move(type), offset, length});
}

// "2011-09-16T20:33:00Z" as a person reads it in local time, "16 Sep 2011 22:33"; a date
// of another form as it is. The months are English, as every text of the program is.
std::string LocalDate(const std::string& date) {
    std::tm parts{};
    std::istringstream text(date);
    text >> std::get_time(&parts, "%Y-%m-%dT%H:%M:%SZ");
    if (text.fail()) return date;
    const std::time_t moment = ::timegm(&parts);
    std::tm local{};
    if (!::localtime_r(&moment, &local)) return date;
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char line[64];
    std::snprintf(line, sizeof line, "%d %s %d %02d:%02d", local.tm_mday, kMonths[local.tm_mon],
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return line;
}

}  // namespace

ClippingItemData ClippingItem(const std::filesystem::path& root, const archive::Clipping& clipping,
                              std::string& data) {
    ClippingItemData result;
    Item& item = result.item;
    const auto text = archive::PlainText(root, clipping);
    if (text) {
        Add(item, "text/plain", data.size(), text->size());
        data += *text;
    }

    const bool png =
        std::any_of(clipping.files.begin(), clipping.files.end(),
                    [](const archive::ClippingFile& file) { return file.uti == "public.png"; });
    for (const auto& file : clipping.files) {
        const auto path = root / clipping.folder / file.file;
        const std::size_t start = data.size();
        if (!archive::AppendClippingFile(root, clipping, file, data))
            throw framework::IOException("Can't read " + path.string());
        const std::size_t length = data.size() - start;
        if (IsPlainText(file.uti)) {
            if (text && Translation(*text, file.uti) == std::string_view(data).substr(start))
                data.resize(start);
            else
                Add(item, OwnType(file.uti), start, length);
            continue;
        }
        if (archive::IsImage(file) && !png) result.pngFrom.push_back(path);
        const auto known = KnownTypes().find(file.uti);
        Add(item, known != KnownTypes().end() ? known->second : OwnType(file.uti), start, length);
    }
    const std::string notes = ItemNotes(clipping);
    Add(item, "application/x-copyq-item-notes", data.size(), notes.size());
    data += notes;
    return result;
}

void AddPng(Item& item, const std::vector<std::filesystem::path>& images, std::string& data) {
    for (const auto& image : images) {
        if (const auto converted = archive::PngOf(image)) {
            Add(item, "image/png", data.size(), converted->size());
            data += *converted;
            return;
        }
    }
}

std::string ItemNotes(const archive::Clipping& clipping) {
    std::string notes;
    const auto add = [&](const std::string& part) {
        if (part.empty()) return;
        if (!notes.empty()) notes += " \u2014 ";
        notes += part;
    };
    add(clipping.name.value_or(""));
    add(clipping.application.value_or(""));
    add(LocalDate(clipping.date));
    // One line, whatever the name holds.
    std::replace_if(
        notes.begin(), notes.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return notes;
}

}  // namespace copyq
