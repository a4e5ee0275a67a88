#include "archive/IndexListings.h"

#include <algorithm>
#include <utility>

#include "archive/IndexFile.h"
#include "archive/JSONText.h"
#include "platform/framework/TextEncoding.h"

namespace archive {

namespace {

// A long text goes out in pieces of this size, never copied whole.
constexpr std::size_t kTextPiece = 64 * 1024;

// The parts, in ProjectListing::ranges' order.
enum Part : std::size_t { kJSONLines, kCSV, kRows, kTexts };
// The part of half `half` (0 or 1): kRows or kTexts of it.
std::size_t HalfPart(Part part, std::size_t half) { return kRows + 2 * half + (part - kRows); }

// Names from the file system may hold bytes that are not UTF-8; JSON and CSV take only UTF-8.
std::string Text(std::string_view name) { return framework::SanitizeUTF8(name); }
std::optional<std::string> OptionalText(const std::optional<std::string>& name) {
    return name ? std::optional(Text(*name)) : std::nullopt;
}

void AppendJSONValue(std::string& out, const std::optional<std::string>& value) {
    if (value)
        AppendJSONString(out, *value);
    else
        out += "null";
}

// The fields both forms of a clipping begin with, as an object's members (`keyed`,
// clippings.jsonl) or as a row's items (the page): project, number, name, application, date.
void AppendLeadingFields(std::string& out, const Clipping& clipping, bool keyed) {
    const auto key = [&](const char* name, bool first = false) {
        if (!first) out += ',';
        if (keyed) out += std::string("\"") + name + "\":";
    };
    key("project", true);
    AppendJSONString(out, Text(clipping.project));
    key("number");
    out += std::to_string(clipping.number);
    key("name");
    AppendJSONValue(out, clipping.name);
    key("application");
    AppendJSONValue(out, clipping.application);
    key("date");
    AppendJSONString(out, clipping.date);
}

// What a data file's name says of it, as an object's members (`keyed`, clippings.jsonl) or
// as a kind's items (the page): uti, type, encoding; each follows a comma.
void AppendFileFields(std::string& out, const ClippingFile& file, bool keyed) {
    out += keyed ? ",\"uti\":" : ",";
    AppendJSONString(out, Text(file.uti));
    out += keyed ? ",\"type\":" : ",";
    AppendJSONValue(out, OptionalText(file.type));
    out += keyed ? ",\"encoding\":" : ",";
    AppendJSONValue(out, file.encoding);
}

// The clipping's JSON object up to the text's opening quote, and after its closing one.
std::string JSONBeforeText(const Clipping& clipping, bool hasText) {
    std::string out = "{";
    AppendLeadingFields(out, clipping, true);
    out += ",\"folder\":";
    AppendJSONString(out, Text(clipping.folder.generic_string()));
    out += ",\"files\":[";
    for (std::size_t i = 0; i < clipping.files.size(); ++i) {
        const ClippingFile& file = clipping.files[i];
        out += i ? ",{\"file\":" : "{\"file\":";
        AppendJSONString(out, Text(file.file));
        AppendFileFields(out, file, true);
        out += ",\"bytes\":" + std::to_string(file.bytes) + "}";
    }
    out += "],\"text\":";
    out += hasText ? "\"" : "null";
    return out;
}

std::string JSONAfterText(bool hasText, const std::optional<std::string>& thumbnail) {
    std::string out = hasText ? "\"" : "";
    out += ",\"thumbnail\":";
    AppendJSONValue(out, thumbnail);
    out += "}";
    return out;
}

// A CSV field, always quoted (RFC 4180 allows it, and no field needs a test), quotes doubled.
void AppendCSVCharacters(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
}

std::string CSVField(std::string_view text) {
    std::string out = "\"";
    AppendCSVCharacters(out, text);
    out += '"';
    return out;
}

std::string OptionalCSVField(const std::optional<std::string>& value) {
    return value ? CSVField(*value) : std::string();
}

// The CSV row up to the text field, which follows it.
std::string CSVBeforeText(const Clipping& clipping) {
    std::string files;
    for (const auto& file : clipping.files) {
        if (!files.empty()) files += "; ";
        files += Text(file.file);
    }
    return CSVField(Text(clipping.project)) + "," + std::to_string(clipping.number) + "," +
           OptionalCSVField(clipping.name) + "," + OptionalCSVField(clipping.application) + "," +
           CSVField(clipping.date) + "," + CSVField(Text(clipping.folder.generic_string())) + "," +
           CSVField(files) + ",";
}

// JSON with every character beyond ASCII as \uXXXX (a UTF-16 surrogate pair above U+FFFF):
// the browser keeps a script of ASCII alone at one byte a character and reads it markedly
// faster. `json` is valid UTF-8, cut only between characters.
void AppendASCIIJSON(std::string& out, std::string_view json) {
    const auto appendUnit = [&out](char32_t unit) {
        constexpr std::string_view kHex = "0123456789abcdef";
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    };
    for (std::size_t i = 0; i < json.size();) {
        const auto lead = static_cast<unsigned char>(json[i]);
        if (lead < 0x80) {
            out += json[i++];
            continue;
        }
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t code = lead & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < json.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(json[i + k]) & 0x3F);
        i += length;
        if (code > 0xFFFF) {
            appendUnit(0xD800 + ((code - 0x10000) >> 10));
            appendUnit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            appendUnit(code);
        }
    }
}

}  // namespace

ListingParts::ListingParts(const std::filesystem::path& folder)
    : mParts{PartFile(folder), PartFile(folder), PartFile(folder),
             PartFile(folder), PartFile(folder), PartFile(folder)} {}

ListingParts::Project::Project(ListingParts& parts) : mParts(parts) {
    for (std::size_t i = 0; i < mStarts.size(); ++i) mStarts[i] = parts.mParts[i].Size();
}

ProjectListing ListingParts::Project::End() const {
    ProjectListing listing;
    for (std::size_t i = 0; i < mStarts.size(); ++i)
        listing.ranges[i] = {mStarts[i], mParts.mParts[i].Size() - mStarts[i]};
    listing.halves = mHalves;
    return listing;
}

// The page's row of a clipping is [project, number, name, application, date, folder,
// thumbnail, and for each file the first word of its name, its kind and its size, which is
// [bytes, width, height] for the image whose size is known]; the
// folder is named within its project folder (the project's name and ".snipset"), and a kind
// is [the rest of the file's name, uti, type, encoding], listed once in "fileKinds" after the
// rows. A data file's name is mostly what every file of its flavor shares (" ('utf8',
// public.utf8-plain-text, UTF-8).txt"): written once, it leaves the page a third of the data
// to read, and rows without keys load much faster than objects.
void ListingParts::Project::Add(const Clipping& clipping, const std::optional<std::string>& text,
                                const std::optional<std::string>& thumbnail,
                                const std::optional<ListedImage>& image) {
    auto& parts = mParts.mParts;
    std::string& ascii = mParts.mAscii;
    const std::size_t half = (mHalves[0] + mHalves[1]) % 2;
    PartFile& rows = parts[HalfPart(kRows, half)];
    PartFile& texts = parts[HalfPart(kTexts, half)];

    std::string row = "[";
    AppendLeadingFields(row, clipping, false);
    row += ",";
    AppendJSONString(row, Text(clipping.folder.filename().string()));
    row += ",";
    AppendJSONValue(row, thumbnail);
    for (const ClippingFile& file : clipping.files) {
        const std::string name = Text(file.file);
        const std::size_t space = std::min(name.find(' '), name.size());
        row += ",";
        AppendJSONString(row, std::string_view(name).substr(0, space));
        row +=
            "," + std::to_string(mParts.KindOf(std::string_view(name).substr(space), file)) + ",";
        if (image && image->file == file.file)
            row += "[" + std::to_string(file.bytes) + "," + std::to_string(image->size.width) +
                   "," + std::to_string(image->size.height) + "]";
        else
            row += std::to_string(file.bytes);
    }
    row += "]";
    if (mHalves[half]++) {
        rows.Append(",");
        texts.Append(",");
    }
    ascii.clear();
    AppendASCIIJSON(ascii, row);
    rows.Append(ascii);
    texts.Append(text ? "\"" : "null");

    parts[kJSONLines].Append(JSONBeforeText(clipping, text.has_value()));
    parts[kCSV].Append(CSVBeforeText(clipping));
    if (text) {
        parts[kCSV].Append("\"");
        std::string piece;
        for (std::string_view rest = *text; !rest.empty();) {
            const std::size_t length = CharacterBoundary(rest, kTextPiece);
            piece.clear();
            AppendJSONCharacters(piece, rest.substr(0, length));
            parts[kJSONLines].Append(piece);
            ascii.clear();
            AppendASCIIJSON(ascii, piece);
            texts.Append(ascii);
            piece.clear();
            AppendCSVCharacters(piece, rest.substr(0, length));
            parts[kCSV].Append(piece);
            rest.remove_prefix(length);
        }
        parts[kCSV].Append("\"");
        texts.Append("\"");
    }
    parts[kJSONLines].Append(JSONAfterText(text.has_value(), thumbnail));
    parts[kJSONLines].Append("\n");
    parts[kCSV].Append("," + OptionalCSVField(thumbnail) + "\r\n");
}

std::size_t ListingParts::KindOf(std::string_view rest, const ClippingFile& file) {
    // Known by its fields as they are, each with its length (or none): its JSON is made
    // once, when it is new.
    std::string key(rest);
    for (const auto& field : {std::optional(file.uti), file.type, file.encoding})
        key += field ? "/" + std::to_string(field->size()) + ":" + *field : "/";
    const auto [known, added] = mKinds.try_emplace(std::move(key), mKinds.size());
    if (!added) return known->second;
    std::string kind = "[";
    AppendJSONString(kind, rest);
    AppendFileFields(kind, file, false);
    kind += "]";
    if (known->second) mKindList += ",";
    AppendASCIIJSON(mKindList, kind);
    return known->second;
}

// The page's clippings come in two halves, every other one in each, which the browser
// compiles side by side: clippings-<k>.js holds their rows, texts-<k>.js their whole texts
// in the same order. A project's halves start with its first clipping, so a project that
// follows an odd number of clippings gives its first half to the page's second.
void ListingParts::Join(const std::vector<const ProjectListing*>& projects, std::size_t skipped,
                        const framework::OpenFolder& root, const framework::OpenFolder& files) {
    IndexFile jsonLines(root, "clippings.jsonl");
    IndexFile csv(root, "clippings.csv");
    std::array<IndexFile, 2> rows{IndexFile(files, "clippings-1.js"),
                                  IndexFile(files, "clippings-2.js")};
    std::array<IndexFile, 2> texts{IndexFile(files, "texts-1.js"), IndexFile(files, "texts-2.js")};
    csv.Append("project,number,name,application,date,folder,files,text,thumbnail\r\n");
    for (std::size_t half = 0; half < 2; ++half) {
        const std::string k = std::to_string(half + 1);
        rows[half].Append("window.pastelloIndex" + k + " = {\"clippings\":[");
        texts[half].Append("window.pastelloTexts" + k + " = [");
    }
    const auto copy = [&](const ProjectListing& project, std::size_t part, IndexFile& out) {
        const auto& range = project.ranges[part];
        mParts[part].CopyTo(range.offset, range.bytes, out);
    };
    std::size_t before = 0;
    std::array<bool, 2> begun{};
    for (const ProjectListing* project : projects) {
        copy(*project, kJSONLines, jsonLines);
        copy(*project, kCSV, csv);
        for (std::size_t half = 0; half < 2; ++half) {
            const std::size_t own = (half + before) % 2;
            if (!project->halves[own]) continue;
            if (std::exchange(begun[half], true)) {
                rows[half].Append(",");
                texts[half].Append(",");
            }
            copy(*project, HalfPart(kRows, own), rows[half]);
            copy(*project, HalfPart(kTexts, own), texts[half]);
        }
        before += project->Clippings();
    }
    for (std::size_t half = 0; half < 2; ++half) {
        rows[half].Append("],\"fileKinds\":[" + mKindList +
                          "],\"skipped\":" + std::to_string(skipped) + "};\n");
        texts[half].Append("];\n");
    }
    jsonLines.Finish();
    csv.Finish();
    for (IndexFile& file : rows) file.Finish();
    for (IndexFile& file : texts) file.Finish();
}

}  // namespace archive
