#include "archive/WriteIndex.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <system_error>
#include <thread>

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

void AppendJSONValue(std::string& out, const std::optional<std::string>& value) {
    if (value)
        AppendJSONString(out, *value);
    else
        out += "null";
}

// The clipping's fields up to its text, in one order for both forms it is written in: as an
// object's members (`keyed`, clippings.jsonl) or as an array's items (the page's rows).
void AppendFields(std::string& out, const Clipping& clipping, bool keyed) {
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
    key("folder");
    AppendJSONString(out, Text(clipping.folder.generic_string()));
    key("files");
    out += '[';
    for (std::size_t i = 0; i < clipping.files.size(); ++i) {
        const ClippingFile& file = clipping.files[i];
        if (i) out += ',';
        out += keyed ? '{' : '[';
        key("file", true);
        AppendJSONString(out, Text(file.file));
        key("uti");
        AppendJSONString(out, Text(file.uti));
        key("type");
        AppendJSONValue(out, file.type ? std::optional(Text(*file.type)) : std::nullopt);
        key("encoding");
        AppendJSONValue(out, file.encoding);
        key("bytes");
        out += std::to_string(file.bytes);
        out += keyed ? '}' : ']';
    }
    out += ']';
}

// The clipping's JSON object up to the text's opening quote, and after its closing one.
std::string JSONBeforeText(const Clipping& clipping, bool hasText) {
    std::string out = "{";
    AppendFields(out, clipping, true);
    out += ",\"text\":";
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

// The clipping in the page's data: a row [project, number, name, application, date, folder,
// files, thumbnail], each file [file, uti, type, encoding, bytes]. Rows without keys, and the
// texts in files of their own, let the page load many thousands of clippings quickly.
std::string ScriptRow(const Clipping& clipping, const std::optional<std::string>& thumbnail) {
    std::string out = "[";
    AppendFields(out, clipping, false);
    out += ",";
    AppendJSONValue(out, thumbnail);
    out += "]";
    std::string ascii;
    AppendASCIIJSON(ascii, out);
    return ascii;
}

// The files that list the clippings, written side by side one clipping at a time:
// clippings.jsonl and clippings.csv, and for the page clippings.js (the rows) and the whole
// texts, in turn in texts-1.js and texts-2.js, which the browser compiles side by side.
class Listings {
public:
    Listings(const framework::OpenFolder& root, const framework::OpenFolder& files)
        : mJSONLines(root, "clippings.jsonl"),
          mCSV(root, "clippings.csv"),
          mScript(files, "clippings.js"),
          mTexts{IndexFile(files, "texts-1.js"), IndexFile(files, "texts-2.js")} {
        mCSV.Append("project,number,name,application,date,folder,files,text,thumbnail\r\n");
        mScript.Append("window.pastelloIndex = {\"clippings\":[");
        for (std::size_t k = 0; k < mTexts.size(); ++k)
            mTexts[k].Append("window.pastelloTexts" + std::to_string(k + 1) + " = [");
    }

    void Add(const Clipping& clipping, const std::optional<std::string>& text,
             const std::optional<std::string>& thumbnail) {
        IndexFile& texts = mTexts[mCount % mTexts.size()];
        if (mCount >= mTexts.size()) texts.Append(",");
        if (mCount++) mScript.Append(",");
        mScript.Append(ScriptRow(clipping, thumbnail));
        mJSONLines.Append(JSONBeforeText(clipping, text.has_value()));
        mCSV.Append(CSVBeforeText(clipping));
        if (text) {
            mCSV.Append("\"");
            texts.Append("\"");
            std::string piece, ascii;
            for (std::string_view rest = *text; !rest.empty();) {
                const std::size_t length = CharacterBoundary(rest, kTextPiece);
                piece.clear();
                AppendJSONCharacters(piece, rest.substr(0, length));
                mJSONLines.Append(piece);
                ascii.clear();
                AppendASCIIJSON(ascii, piece);
                texts.Append(ascii);
                piece.clear();
                AppendCSVCharacters(piece, rest.substr(0, length));
                mCSV.Append(piece);
                rest.remove_prefix(length);
            }
            mCSV.Append("\"");
            texts.Append("\"");
        } else {
            texts.Append("null");
        }
        mJSONLines.Append(JSONAfterText(text.has_value(), thumbnail));
        mJSONLines.Append("\n");
        mCSV.Append("," + OptionalCSVField(thumbnail) + "\r\n");
    }

    void Finish(std::size_t skipped) {
        mScript.Append("],\"skipped\":" + std::to_string(skipped) + "};\n");
        for (IndexFile& texts : mTexts) texts.Append("];\n");
        mJSONLines.Finish();
        mCSV.Finish();
        mScript.Finish();
        for (IndexFile& texts : mTexts) texts.Finish();
    }

private:
    IndexFile mJSONLines, mCSV, mScript;
    std::array<IndexFile, 2> mTexts;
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
