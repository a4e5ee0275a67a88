#include "archive/ExportFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/framework/RuntimeException.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextEncoding.h"
#include "writer/DataFileName.h"

namespace archive {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kProjectSuffix = ".snipset";
constexpr std::string_view kClippingSuffix = ".snipping";

[[noreturn]] void Fail(const fs::path& path, const std::string& reason) {
    throw framework::IOException(path.string() + ": " + reason);
}

struct Entry {
    std::string name;
    bool realFolder;  // a folder itself, not a link to one
};

// A folder's entries, sorted by name; `error` is set when the folder cannot be listed. Names
// are compared as strings: a project folder holds thousands, and paths compare slowly.
std::vector<Entry> SortedEntries(const fs::path& folder, std::error_code& error) {
    std::vector<Entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        entries.push_back({it->path().filename().string(),
                           it->is_directory(typeError) && !it->is_symlink(typeError)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// The number of a clipping folder's name, "NN.snipping" or "NN ("name").snipping" with two
// digits or more; nothing for any other name.
std::optional<int> ClippingNumber(std::string_view name) {
    if (!name.ends_with(kClippingSuffix)) return std::nullopt;
    name.remove_suffix(kClippingSuffix.size());
    const auto digits = static_cast<std::size_t>(
        std::find_if_not(name.begin(), name.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) -
        name.begin());
    if (digits < 2) return std::nullopt;
    const std::string_view rest = name.substr(digits);
    if (!rest.empty() && !(rest.starts_with(" (\"") && rest.ends_with("\")") && rest.size() >= 5))
        return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + digits, number);
    if (error != std::errc() || end != name.data() + digits) return std::nullopt;
    return number;
}

// A modification time, ISO 8601 in UTC.
std::optional<std::string> DateOf(const struct stat& status) {
    std::tm utc{};
    if (!::gmtime_r(&status.st_mtim.tv_sec, &utc)) return std::nullopt;
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0) return std::nullopt;
    return std::string(text);
}

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor() {
        if (mFd >= 0) ::close(mFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return mFd; }

private:
    int mFd;
};

// Opens `name` in `folder` (a descriptor, or AT_FDCWD for a path) for reading, never through
// a link, and without touching its access time where the file system lets this user: reading
// an export leaves it as it was, and saves the file system a write for each file read. A file
// of another owner refuses that, and is then opened as usual.
int OpenToRead(int folder, const char* name, int flags) {
    static std::atomic<bool> refused{false};
    flags |= O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
    if (!refused.load(std::memory_order_relaxed)) {
        const int fd = ::openat(folder, name, flags | O_NOATIME);
        if (fd >= 0 || errno != EPERM) return fd;
        refused.store(true, std::memory_order_relaxed);
    }
    return ::openat(folder, name, flags);
}

// Appends the whole content of the regular file `name` in the folder `folder` (a descriptor,
// or AT_FDCWD for a path) to `data`, never through a link; false, with `data` as it was, when
// it cannot be read. `size`, when given, is what the file is expected to hold (what a listing
// found, or a likely size) and saves asking; whatever the file holds when it is read is what
// comes back. A file that is not a regular file by then gives nothing or no more than that
// size, never a wait (the descriptor does not block).
bool AppendRegularFile(int folder, const char* name, std::optional<std::uint64_t> size,
                       std::string& data) {
    const Descriptor file(OpenToRead(folder, name, O_NONBLOCK));
    if (file.Get() < 0) return false;
    if (!size) {
        struct stat status {};
        if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
        size = static_cast<std::uint64_t>(status.st_size);
    }
    const std::size_t start = data.size();
    const auto fail = [&] {
        data.resize(start);
        return false;
    };
    // One byte more than expected, so that the first read that fills less shows the end.
    data.resize(start + static_cast<std::size_t>(*size) + 1);
    std::size_t done = start;
    for (;;) {
        if (done == data.size()) {
            // It grew: read on only from what is still a regular file, never an endless device.
            struct stat status {};
            if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return fail();
            data.resize(start + 2 * (data.size() - start));
        }
        const ssize_t got = ::read(file.Get(), data.data() + done, data.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail();
        done += static_cast<std::size_t>(got);
        if (got == 0 || done < data.size()) break;
    }
    data.resize(done);
    return true;
}

// AppendRegularFile's content on its own; nothing when it cannot be read.
std::optional<std::string> ReadRegularFile(int folder, const char* name,
                                           std::optional<std::uint64_t> size = std::nullopt) {
    std::string bytes;
    if (!AppendRegularFile(folder, name, size, bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::string> StringMember(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// Name and application from the clipping's properties.json; both stay null when it is
// missing or not the JSON object the export writes.
void ReadProperties(int folder, Clipping& clipping) {
    // The export writes a hundred bytes or so: reading what there is costs no question of
    // its size.
    constexpr std::uint64_t kLikelySize = 4096;
    const auto text = ReadRegularFile(folder, "properties.json", kLikelySize);
    if (!text) return;
    const auto properties = nlohmann::json::parse(*text, nullptr, false);
    if (properties.is_discarded()) return;
    clipping.name = StringMember(properties, "name");
    if (properties.is_object() && properties.contains("metaInfo"))
        clipping.application = StringMember(properties["metaInfo"], "AppName");
}

constexpr std::string_view kUTF8Text = "public.utf8-plain-text";
constexpr std::string_view kUTF16Text = "public.utf16-plain-text";
constexpr std::string_view kUTF16ExternalText = "public.utf16-external-plain-text";
constexpr std::string_view kMacText = "com.apple.traditional-mac-plain-text";

bool IsValidUTF8(std::string_view bytes) {
    const auto length = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes.data(), i, length, c);
        if (c < 0) return false;
    }
    return true;
}

// UTF-16 text as UTF-8: a byte order mark decides the order; without one the name's
// encoding does, and plain "UTF-16" (or none) is read little-endian, the order in which the
// exporting machine writes it.
std::optional<std::string> UTF16Text(std::string_view bytes,
                                     const std::optional<std::string>& encoding) {
    using framework::TextEncoding;
    bool bigEndian = encoding == TextEncoding::UTF16BE().InternetName();
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        bigEndian = bytes[0] == '\xFE';
        bytes.remove_prefix(2);
    }
    return framework::ConvertEncoding(
        bytes, bigEndian ? TextEncoding::UTF16BE() : TextEncoding::UTF16LE(), TextEncoding::UTF8());
}

// The text of a plain-text file of the given UTI; nothing when its bytes are not text.
std::optional<std::string> TextOf(std::string&& bytes, std::string_view uti,
                                  const std::optional<std::string>& encoding) {
    using framework::TextEncoding;
    if (uti == kUTF8Text) {
        // Valid text is kept as it is, so that a long text is not held twice.
        if (IsValidUTF8(bytes)) return std::move(bytes);
        return framework::SanitizeUTF8(bytes);
    }
    if (uti == kMacText)
        return framework::ConvertEncoding(bytes, TextEncoding::MacRoman(), TextEncoding::UTF8());
    return UTF16Text(bytes, encoding);
}

ClippingFile FileOf(std::string name, std::uint64_t bytes) {
    ClippingFile file;
    file.file = std::move(name);
    file.bytes = bytes;
    if (const auto parts = writer::ParseDataFileName(file.file)) {
        file.uti = parts->uti;
        if (!parts->scrapType.empty()) file.type = parts->scrapType;
        if (!parts->encoding.empty()) file.encoding = parts->encoding;
    }
    return file;
}

// The names of the entries of the open folder `folder`, sorted; nothing when it cannot be
// listed. The entries are read straight from the descriptor, which stays open and its own.
std::optional<std::vector<std::string>> SortedNames(int folder) {
    std::vector<std::string> names;
    alignas(dirent64) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::getdents64(folder, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
            at += entry->d_reclen;
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The plain text of a clipping whose files `read` gives, in the order of preference.
template <class Reader>
std::optional<std::string> PlainTextOf(const Clipping& clipping, const Reader& read) {
    for (const auto uti : {kUTF8Text, kUTF16Text, kUTF16ExternalText, kMacText}) {
        for (const auto& file : clipping.files) {
            if (!framework::EqualsIgnoreCase(file.uti, uti)) continue;
            auto bytes = read(file);
            if (!bytes) continue;
            if (auto text = TextOf(std::move(*bytes), uti, file.encoding)) return text;
        }
    }
    return std::nullopt;
}

struct Numbered {
    int number;
    std::string name;
};

// The clipping folders of a project folder in number order; `skipped` counts its other
// entries (or the folder itself, when it cannot be listed).
std::vector<Numbered> ClippingFolders(const fs::path& projectFolder, std::size_t& skipped) {
    std::error_code error;
    const auto entries = SortedEntries(projectFolder, error);
    std::vector<Numbered> clippings;
    if (error) {
        ++skipped;
        return clippings;
    }
    for (const auto& entry : entries) {
        const auto number = ClippingNumber(entry.name);
        if (number && entry.realFolder)
            clippings.push_back({*number, entry.name});
        else
            ++skipped;
    }
    // Entries are already in name order, which a stable sort keeps among equal numbers.
    std::stable_sort(clippings.begin(), clippings.end(),
                     [](const auto& a, const auto& b) { return a.number < b.number; });
    return clippings;
}

// A project's name: its folder's name without ".snipset".
std::string ProjectName(const fs::path& folder) {
    std::string project = folder.filename().string();
    project.resize(project.size() - kProjectSuffix.size());
    return project;
}

// The project folders of the export in name order; `skipped` counts entries named like
// one that are no folder of their own. Raises when there is no export.
std::vector<fs::path> ProjectFolders(const fs::path& root, std::size_t& skipped) {
    std::error_code error;
    const auto status = fs::status(root, error);
    // A folder that is missing is said so; any other failure of the look, with its reason.
    if (error && !fs::status_known(status)) Fail(root, error.message());
    if (!fs::exists(status)) Fail(root, "no such folder");
    if (!fs::is_directory(status)) Fail(root, "not a folder");
    const auto entries = SortedEntries(root, error);
    if (error) Fail(root, error.message());
    std::vector<fs::path> projects;
    for (const auto& entry : entries) {
        const std::string& name = entry.name;
        if (!name.ends_with(kProjectSuffix) || name.size() == kProjectSuffix.size()) continue;
        if (entry.realFolder)
            projects.push_back(root / name);
        else
            ++skipped;
    }
    if (projects.empty()) Fail(root, "holds no export (no \".snipset\" folder)");
    return projects;
}

}  // namespace

std::vector<std::string> ProjectFolderNames(const fs::path& root, std::size_t& skipped) {
    std::vector<std::string> names;
    for (const auto& folder : ProjectFolders(root, skipped))
        names.push_back(folder.filename().string());
    return names;
}

std::vector<ClippingFolder> ProjectClippingFolders(const fs::path& root,
                                                   const std::string& projectFolder,
                                                   std::size_t& skipped) {
    std::vector<ClippingFolder> folders;
    const fs::path folder = root / projectFolder;
    std::error_code error;
    if (!projectFolder.ends_with(kProjectSuffix) || projectFolder.size() == kProjectSuffix.size() ||
        fs::path(projectFolder).has_parent_path() ||
        !fs::is_directory(fs::symlink_status(folder, error))) {
        ++skipped;
        return folders;
    }
    const std::string project = ProjectName(folder);
    for (const auto& [number, name] : ClippingFolders(folder, skipped))
        folders.push_back({project, number, fs::path(projectFolder) / name});
    return folders;
}

std::vector<ClippingFolder> ListClippingFolders(const fs::path& root, std::size_t& skipped) {
    std::vector<ClippingFolder> folders;
    for (const auto& project : ProjectFolderNames(root, skipped)) {
        auto more = ProjectClippingFolders(root, project, skipped);
        folders.insert(folders.end(), std::make_move_iterator(more.begin()),
                       std::make_move_iterator(more.end()));
    }
    return folders;
}

std::optional<OpenClipping> OpenClipping::Open(const fs::path& root, const ClippingFolder& folder) {
    const int fd = OpenToRead(AT_FDCWD, (root / folder.folder).c_str(), O_DIRECTORY);
    if (fd < 0) return std::nullopt;
    // Owns the descriptor from here on, whatever happens.
    OpenClipping open(Clipping{}, fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    const auto date = DateOf(status);
    const auto names = SortedNames(fd);
    if (!date || !names) return std::nullopt;

    Clipping& clipping = open.mClipping;
    clipping.project = folder.project;
    clipping.number = folder.number;
    clipping.folder = folder.folder;
    clipping.date = *date;
    for (const auto& name : *names) {
        // Read for its fields (AppendRegularFile says what a file that is not regular gives).
        if (name == "properties.json") {
            ReadProperties(fd, clipping);
            continue;
        }
        if (::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            clipping.files.push_back(FileOf(name, static_cast<std::uint64_t>(status.st_size)));
    }
    return open;
}

OpenClipping::~OpenClipping() {
    if (mFolder >= 0) ::close(mFolder);
}

std::optional<std::string> OpenClipping::Read(const ClippingFile& file) const {
    return ReadRegularFile(mFolder, file.file.c_str(), file.bytes);
}

std::optional<std::string> OpenClipping::PlainText() const {
    return PlainTextOf(mClipping, [&](const ClippingFile& file) { return Read(file); });
}

std::size_t ForEachClipping(const fs::path& root,
                            const std::function<void(const Clipping&)>& each) {
    std::size_t skipped = 0;
    for (const auto& folder : ListClippingFolders(root, skipped)) {
        if (const auto clipping = OpenClipping::Open(root, folder))
            each(clipping->Get());
        else
            ++skipped;
    }
    return skipped;
}

std::vector<ProjectFolderSize> ProjectFolderSizes(const fs::path& root) {
    std::size_t skipped = 0;
    std::vector<ProjectFolderSize> sizes;
    for (const auto& folder : ProjectFolders(root, skipped))
        sizes.push_back({ProjectName(folder), ClippingFolders(folder, skipped).size()});
    return sizes;
}

bool AppendClippingFile(const fs::path& root, const Clipping& clipping, const ClippingFile& file,
                        std::string& data) {
    return AppendRegularFile(AT_FDCWD, (root / clipping.folder / file.file).c_str(), file.bytes,
                             data);
}

std::optional<std::string> PlainText(const fs::path& root, const Clipping& clipping) {
    return PlainTextOf(clipping, [&](const ClippingFile& file) {
        return ReadRegularFile(AT_FDCWD, (root / clipping.folder / file.file).c_str(), file.bytes);
    });
}

}  // namespace archive
