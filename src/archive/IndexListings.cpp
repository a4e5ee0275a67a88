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

// The page's data files: the first small, so that the newest clippings are drawn at once; the
// rest of a size that the browser compiles quickly, side by side while the page runs. (One
// script of several megabytes compiles many times slower than the same data in pieces.)
constexpr std::uint64_t kFirstPageFile = 48 * 1024;
constexpr std::uint64_t kPageFile = 512 * 1024;

// The parts: ProjectListing::ranges' two, then the page's rows and texts.
enum Part : std::size_t { kJSONLines, kCSV, kRows, kTexts };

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

// JSON as the page's data files hold it: inside a JavaScript string in single quotes, which
// the page gives to JSON.parse (the browser reads a string and parses it as JSON markedly
// faster than it compiles the same data as array literals). Every backslash is doubled and a
// quote is \', and every character beyond ASCII is written as JSON's \uXXXX (a UTF-16
// surrogate pair above U+FFFF), its backslash doubled too: the browser keeps a script of
// ASCII alone at one byte a character and reads it markedly faster. `json` is valid UTF-8,
// cut only between characters, and holds no line break (JSON escapes them).
void AppendPageJSON(std::string& out, std::string_view json) {
    const auto appendUnit = [&out](char32_t unit) {
        constexpr std::string_view kHex = "0123456789abcdef";
        out += "\\\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
    };
    for (std::size_t i = 0; i < json.size();) {
        const auto lead = static_cast<unsigned char>(json[i]);
        if (lead < 0x80) {
            if (json[i] == '\\' || json[i] == '\'') out += '\\';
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
    : mParts{PartFile(folder), PartFile(folder), PartFile(folder), PartFile(folder)} {}

ListingParts::Project::Project(ListingParts& parts) : mParts(parts) {
    for (std::size_t i = 0; i < mStarts.size(); ++i) mStarts[i] = parts.mParts[i].Size();
}

ProjectListing ListingParts::Project::End() {
    for (std::size_t i = 0; i < mStarts.size(); ++i)
        mListing.ranges[i] = {mStarts[i], mParts.mParts[i].Size() - mStarts[i]};
    return std::move(mListing);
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
    PartFile& rows = parts[kRows];
    PartFile& texts = parts[kTexts];
    if (mListing.name.empty()) {
        ascii.clear();
        AppendPageJSON(ascii, [&] {
            std::string name;
            AppendJSONString(name, Text(clipping.project));
            return name;
        }());
        mListing.name = ascii;
    }
    ProjectListing::PageClipping& listed = mListing.page.emplace_back();
    listed.date = clipping.date;
    listed.row.offset = rows.Size();
    listed.text.offset = texts.Size();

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
    ascii.clear();
    AppendPageJSON(ascii, row);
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
            AppendPageJSON(ascii, piece);
            texts.Append(ascii);
            piece.clear();
            AppendCSVCharacters(piece, rest.substr(0, length));
            parts[kCSV].Append(piece);
            rest.remove_prefix(length);
        }
        parts[kCSV].Append("\"");
        texts.Append("\"");
    }
    listed.row.bytes = rows.Size() - listed.row.offset;
    listed.text.bytes = texts.Size() - listed.text.offset;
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
    AppendPageJSON(mKindList, kind);
    return known->second;
}

// The page's data is in files of its own, index-files/clippings-<k>.js, each a call of
// pastelloIndex.push with the next clippings, newest first (so that the page shows the newest
// from the first file on), as JSON in a string (AppendPageJSON):
// '{"piece":k,"rows":[...],"texts":[...]}', the texts in the rows' order; the first also says how
// many files and clippings there are, the projects in their order, the file kinds and the clipping
// folders skipped. Dates are all of one form, so their order is their text's; a clipping without
// one comes last, and clippings of one date in project and number order.
void ListingParts::Join(const std::vector<const ProjectListing*>& projects, std::size_t skipped,
                        const framework::OpenFolder& root, const framework::OpenFolder& files) {
    IndexFile jsonLines(root, "clippings.jsonl");
    IndexFile csv(root, "clippings.csv");
    csv.Append("project,number,name,application,date,folder,files,text,thumbnail\r\n");
    std::vector<const ProjectListing::PageClipping*> page;
    std::string names;
    for (const ProjectListing* project : projects) {
        mParts[kJSONLines].CopyTo(project->ranges[kJSONLines].offset,
                                  project->ranges[kJSONLines].bytes, jsonLines);
        mParts[kCSV].CopyTo(project->ranges[kCSV].offset, project->ranges[kCSV].bytes, csv);
        for (const auto& clipping : project->page) page.push_back(&clipping);
        if (project->page.empty()) continue;
        if (!names.empty()) names += ",";
        names += project->name;
    }
    std::stable_sort(page.begin(), page.end(),
                     [](const auto* a, const auto* b) { return a->date > b->date; });

    // Where each file begins in `page`: a file holds at least one clipping.
    std::vector<std::size_t> starts{0};
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const std::uint64_t size = page[i]->row.bytes + page[i]->text.bytes + 2;
        if (i > starts.back() && bytes + size > (starts.size() == 1 ? kFirstPageFile : kPageFile)) {
            starts.push_back(i);
            bytes = 0;
        }
        bytes += size;
    }
    starts.push_back(page.size());
    // Each file is finished before the next is made, however many there are; the listings
    // last, so that a failure leaves none of them.
    for (std::size_t k = 1; k < starts.size(); ++k) {
        IndexFile out(files, "clippings-" + std::to_string(k) + ".js");
        out.Append("pastelloIndex.push('{\"piece\":" + std::to_string(k));
        if (k == 1)
            out.Append(",\"pieces\":" + std::to_string(starts.size() - 1) +
                       ",\"clippings\":" + std::to_string(page.size()) + ",\"projects\":[" + names +
                       "],\"fileKinds\":[" + mKindList +
                       "],\"skipped\":" + std::to_string(skipped));
        for (const Part part : {kRows, kTexts}) {
            out.Append(part == kRows ? ",\"rows\":[" : "],\"texts\":[");
            for (std::size_t i = starts[k - 1]; i < starts[k]; ++i) {
                if (i > starts[k - 1]) out.Append(",");
                const auto& range = part == kRows ? page[i]->row : page[i]->text;
                mParts[part].CopyTo(range.offset, range.bytes, out);
            }
        }
        out.Append("]}');\n");
        out.Finish();
    }
    // The data files of an earlier index that this one did not write again: more of them,
    // or the texts in files of their own, as they once were.
    for (std::size_t k = starts.size(); files.RemoveFile("clippings-" + std::to_string(k) + ".js");
         ++k) {
    }
    for (const char* earlier : {"texts-1.js", "texts-2.js"}) files.RemoveFile(earlier);
    jsonLines.Finish();
    csv.Finish();
}

}  // namespace archive
