#include "archive/WriteIndex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "archive/ExportFolder.h"
#include "archive/Images.h"
#include "archive/InOrder.h"
#include "archive/IndexFile.h"
#include "archive/IndexPage.h"
#include "archive/JSONText.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/TextEncoding.h"

namespace archive {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFilesFolder = "index-files";
constexpr const char* kThumbnailsFolder = "thumbnails";
// A long text goes out in pieces of this size, never copied whole.
constexpr std::size_t kTextPiece = 64 * 1024;

// The folder `name` in `parent`, made when missing; it must be a folder itself, not a link.
fs::path IndexFolder(const fs::path& parent, const char* name) {
    const fs::path folder = parent / name;
    std::error_code error;
    fs::create_directory(folder, error);
    const auto status = fs::symlink_status(folder, error);
    if (error || !fs::is_directory(status))
        throw framework::IOException("Cannot create folder " + folder.string() + ": " +
                                     (error ? error.message() : "not a folder"));
    return folder;
}

// Removes the thumbnails of an earlier index ("<n>.png", "<n>.jpg"), and nothing else.
void RemoveOldThumbnails(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const auto dot = name.find('.');
        const bool numbered =
            dot != std::string::npos && dot > 0 &&
            std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        const std::string extension = name.substr(dot == std::string::npos ? name.size() : dot);
        std::error_code removeError;
        if (numbered && (extension == ".png" || extension == ".jpg"))
            fs::remove(it->path(), removeError);
    }
}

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
        out += ",\"uti\":";
        AppendJSONString(out, Text(file.uti));
        out += ",\"type\":";
        AppendJSONValue(out, OptionalText(file.type));
        out += ",\"encoding\":";
        AppendJSONValue(out, file.encoding);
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

// One of the page's two halves of the clippings, every other one, which the browser compiles
// side by side with the other: their rows in clippings-<k>.js and their whole texts, in the
// same order, in texts-<k>.js.
//
// A row is [project, number, name, application, date, folder, thumbnail, and for each file
// the first word of its name, its kind and its size]; the folder is named within its project
// folder (the project's name and ".snipset"), and a kind is [the rest of the file's name, uti,
// type, encoding], listed once in "fileKinds" after the rows. A data file's name is mostly
// what every file of its flavor shares (" ('utf8', public.utf8-plain-text, UTF-8).txt"):
// written once, it leaves the page a third of the data to read, and rows without keys load
// much faster than objects.
class PageHalf {
public:
    PageHalf(const framework::OpenFolder& files, int k)
        : mRows(files, "clippings-" + std::to_string(k) + ".js"),
          mTexts(files, "texts-" + std::to_string(k) + ".js") {
        mRows.Append("window.pastelloIndex" + std::to_string(k) + " = {\"clippings\":[");
        mTexts.Append("window.pastelloTexts" + std::to_string(k) + " = [");
    }

    // The clipping's row, and the start of its text: null without one, else an open string
    // that AppendText continues and EndText closes.
    void Add(const Clipping& clipping, const std::optional<std::string>& thumbnail, bool hasText) {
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
            row += "," + std::to_string(KindOf(std::string_view(name).substr(space), file)) + "," +
                   std::to_string(file.bytes);
        }
        row += "]";
        mAscii.clear();
        AppendASCIIJSON(mAscii, row);
        if (mCount++) {
            mRows.Append(",");
            mTexts.Append(",");
        }
        mRows.Append(mAscii);
        mTexts.Append(hasText ? "\"" : "null");
    }

    // A piece of the text as JSON characters (AppendJSONCharacters).
    void AppendText(std::string_view piece) {
        mAscii.clear();
        AppendASCIIJSON(mAscii, piece);
        mTexts.Append(mAscii);
    }
    void EndText() { mTexts.Append("\""); }

    void Finish(std::size_t skipped) {
        mRows.Append("],\"fileKinds\":[" + mKindList + "],\"skipped\":" + std::to_string(skipped) +
                     "};\n");
        mTexts.Append("];\n");
        mRows.Finish();
        mTexts.Finish();
    }

private:
    // The position of the file's kind in "fileKinds", listed there when new.
    std::size_t KindOf(std::string_view rest, const ClippingFile& file) {
        std::string kind = "[";
        AppendJSONString(kind, rest);
        kind += ",";
        AppendJSONString(kind, Text(file.uti));
        kind += ",";
        AppendJSONValue(kind, OptionalText(file.type));
        kind += ",";
        AppendJSONValue(kind, file.encoding);
        kind += "]";
        const auto [known, added] = mKinds.try_emplace(kind, mKinds.size());
        if (added) {
            if (known->second) mKindList += ",";
            AppendASCIIJSON(mKindList, kind);
        }
        return known->second;
    }

    IndexFile mRows, mTexts;
    std::size_t mCount = 0;
    std::unordered_map<std::string, std::size_t> mKinds;  // a kind's JSON -> its position
    std::string mKindList;                                // the kinds' JSON, in order
    std::string mAscii;                                   // reused for what is appended
};

// The files that list the clippings, written side by side one clipping at a time:
// clippings.jsonl and clippings.csv, and the page's two halves.
class Listings {
public:
    Listings(const framework::OpenFolder& root, const framework::OpenFolder& files)
        : mJSONLines(root, "clippings.jsonl"),
          mCSV(root, "clippings.csv"),
          mPage{PageHalf(files, 1), PageHalf(files, 2)} {
        mCSV.Append("project,number,name,application,date,folder,files,text,thumbnail\r\n");
    }

    void Add(const Clipping& clipping, const std::optional<std::string>& text,
             const std::optional<std::string>& thumbnail) {
        PageHalf& page = mPage[mCount++ % mPage.size()];
        page.Add(clipping, thumbnail, text.has_value());
        mJSONLines.Append(JSONBeforeText(clipping, text.has_value()));
        mCSV.Append(CSVBeforeText(clipping));
        if (text) {
            mCSV.Append("\"");
            std::string piece;
            for (std::string_view rest = *text; !rest.empty();) {
                const std::size_t length = CharacterBoundary(rest, kTextPiece);
                piece.clear();
                AppendJSONCharacters(piece, rest.substr(0, length));
                mJSONLines.Append(piece);
                page.AppendText(piece);
                piece.clear();
                AppendCSVCharacters(piece, rest.substr(0, length));
                mCSV.Append(piece);
                rest.remove_prefix(length);
            }
            mCSV.Append("\"");
            page.EndText();
        }
        mJSONLines.Append(JSONAfterText(text.has_value(), thumbnail));
        mJSONLines.Append("\n");
        mCSV.Append("," + OptionalCSVField(thumbnail) + "\r\n");
    }

    void Finish(std::size_t skipped) {
        mJSONLines.Finish();
        mCSV.Finish();
        for (PageHalf& page : mPage) page.Finish(skipped);
    }

private:
    IndexFile mJSONLines, mCSV;
    std::array<PageHalf, 2> mPage;
    std::size_t mCount = 0;
};

// A clipping as the index needs it: read on a worker thread, written in order.
struct IndexedClipping {
    std::optional<OpenClipping> folder;  // nothing when the folder could not be read
    bool read = false;                   // text and thumbnail are read
    std::optional<std::string> text;
    std::optional<Thumbnail> thumbnail;
};

// A clipping whose files hold more than this is read only when its turn to be written has
// come, so that the clippings read ahead hold little memory.
constexpr std::uint64_t kReadAheadBytes = 1024 * 1024;
// Clippings read ahead of the one being written, at most.
constexpr std::size_t kAhead = 16;

// Its text, and the thumbnail of its first image that decodes.
void ReadContent(IndexedClipping& indexed) {
    const OpenClipping& folder = *indexed.folder;
    indexed.text = folder.PlainText();
    for (const auto& file : folder.Get().files) {
        if (!IsImage(file)) continue;
        auto bytes = folder.Read(file);
        if (!bytes) continue;
        indexed.thumbnail = ThumbnailOf(std::move(*bytes));
        if (indexed.thumbnail) break;
    }
    indexed.read = true;
}

IndexedClipping ReadClipping(const fs::path& root, const ClippingFolder& folder) {
    IndexedClipping indexed;
    indexed.folder = OpenClipping::Open(root, folder);
    if (!indexed.folder) return indexed;
    std::uint64_t bytes = 0;
    for (const auto& file : indexed.folder->Get().files) bytes += file.bytes;
    if (bytes <= kReadAheadBytes) ReadContent(indexed);
    return indexed;
}

// The thumbnail written as <position>.<extension>; its path relative to the root.
std::string WriteThumbnail(const Thumbnail& thumbnail, std::size_t position,
                           const framework::OpenFolder& thumbnails) {
    const std::string name = std::to_string(position) + "." + thumbnail.extension;
    WriteIndexFile(thumbnails, name, thumbnail.bytes);
    return std::string(kFilesFolder) + "/" + kThumbnailsFolder + "/" + name;
}

// Reading is most of the work (folders, files, decoding images): it runs on a thread per
// processor, at most a few, the writing thread among them.
unsigned ReadingWorkers() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1; }

framework::OpenFolder Open(const fs::path& folder) {
    return framework::OpenFolder(framework::FolderItem(folder.string()));
}

}  // namespace

IndexSummary WriteIndex(const fs::path& folder) {
    CheckExportFolder(folder);
    // The folder as named may be a link the user made; below it, no link is ever followed.
    std::error_code error;
    const fs::path root = fs::canonical(folder, error);
    if (error) throw framework::IOException(folder.string() + ": " + error.message());
    const auto rootFolder = Open(root);
    const fs::path filesPath = IndexFolder(root, kFilesFolder);
    const fs::path thumbnailsPath = IndexFolder(filesPath, kThumbnailsFolder);
    const auto filesFolder = Open(filesPath);
    const auto thumbnailsFolder = Open(thumbnailsPath);
    RemoveOldThumbnails(thumbnailsPath);

    IndexSummary summary;
    Listings listings(rootFolder, filesFolder);
    const auto folders = ListClippingFolders(root, summary.skipped);
    ProduceInOrder<IndexedClipping>(
        folders.size(), ReadingWorkers(), kAhead,
        [&](std::size_t item) { return ReadClipping(root, folders[item]); },
        [&](IndexedClipping&& indexed) {
            if (!indexed.folder) {
                ++summary.skipped;
                return;
            }
            if (!indexed.read) ReadContent(indexed);
            std::optional<std::string> thumbnail;
            if (indexed.thumbnail) {
                thumbnail = WriteThumbnail(*indexed.thumbnail, summary.clippings, thumbnailsFolder);
                ++summary.thumbnails;
            }
            listings.Add(indexed.folder->Get(), indexed.text, thumbnail);
            ++summary.clippings;
        });
    WriteIndexFile(rootFolder, "index.html", IndexPage());
    listings.Finish(summary.skipped);
    return summary;
}

}  // namespace archive
