#include "platform/aliases/Aliases.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/aliases/MountTable.h"
#include "platform/corefoundation/CFStringConvenience.h"

namespace {

constexpr int64_t kSecondsFrom1904To1970 = 2082844800;
constexpr uint32_t kRootParentID = 1;
constexpr uint32_t kSoftwareLockAttribute = 1u << 15;
constexpr size_t kVolumeNameRoom = 27;
constexpr size_t kFileNameRoom = 63;

// The `size` low bytes of a number, most significant first.
std::string BigEndian(uint32_t value, size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = size; i-- > 0; value >>= 8) bytes[i] = static_cast<char>(value & 0xFF);
    return bytes;
}

// The record as it grows.
class RecordWriter {
public:
    void U16(uint16_t value) { Bytes(BigEndian(value, 2)); }
    void U32(uint32_t value) { Bytes(BigEndian(value, 4)); }
    void Bytes(std::string_view bytes) { mBytes.insert(mBytes.end(), bytes.begin(), bytes.end()); }
    void Zeros(size_t count) { mBytes.insert(mBytes.end(), count, 0); }

    // A length byte, then the text cut to `room` bytes at a character boundary, then zeros
    // up to the field's end.
    void PascalField(std::string_view text, size_t room) {
        size_t length = std::min(text.size(), room);
        while (length > 0 && length < text.size() && (text[length] & 0xC0) == 0x80)
            --length;  // the byte after the cut continues a character: keep it whole
        mBytes.push_back(static_cast<unsigned char>(length));
        Bytes(text.substr(0, length));
        Zeros(room - length);
    }

    void Tag(AliasTag tag, std::string_view data) {
        U16(static_cast<uint16_t>(tag));
        U16(static_cast<uint16_t>(data.size()));
        Bytes(data);
        if (data.size() % 2 != 0) Zeros(1);
    }

    std::vector<unsigned char>& Result() { return mBytes; }

private:
    std::vector<unsigned char> mBytes;
};

// A 16-bit count of UTF-16 units, then the units, big-endian. Each byte sequence that is
// not UTF-8 becomes U+FFFD.
std::string UnicodeNameData(std::string_view utf8) {
    const CFStringRef name = CFStringCreateWithUTF8(utf8);
    std::vector<UniChar> units(static_cast<size_t>(CFStringGetLength(name)));
    CFStringGetCharacters(name, CFRangeMake(0, CFStringGetLength(name)), units.data());
    CFRelease(name);
    std::string data = BigEndian(static_cast<uint32_t>(units.size()), 2);
    for (UniChar unit : units) data += BigEndian(unit, 2);
    return data;
}

uint32_t MacDate(int64_t unixSeconds) {
    return static_cast<uint32_t>(
        std::clamp<int64_t>(unixSeconds + kSecondsFrom1904To1970, 0, UINT32_MAX));
}

// Birth time where the file system records one, else the last modification; 0 when the
// item cannot be looked at.
uint32_t CreationDate(const std::string& path) {
    struct statx facts;
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &facts) != 0) return 0;
    return MacDate((facts.stx_mask & STATX_BTIME) ? facts.stx_btime.tv_sec
                                                  : facts.stx_mtime.tv_sec);
}

std::string_view LastComponent(std::string_view path) {
    return path.substr(path.find_last_of('/') + 1);
}

// A name as the platform shows it: ":" in a file-system name reads as "/".
std::string DisplayName(std::string_view name) {
    std::string shown(name);
    std::replace(shown.begin(), shown.end(), ':', '/');
    return shown;
}

std::string VolumeName(const aliases::Mount& mount) {
    if (mount.mountPoint != "/") return DisplayName(LastComponent(mount.mountPoint));
    std::string_view source = LastComponent(mount.source);
    return source.empty() ? "root" : DisplayName(source);
}

uint32_t ItemID(const struct stat& facts) { return static_cast<uint32_t>(facts.st_ino); }

}  // namespace

AliasStatus AliasRecordCreateWithPath(const char* path, size_t pathLength,
                                      unsigned char** outRecord, size_t* outLength) {
    if (pathLength > 0 && std::memchr(path, '\0', pathLength) != nullptr) return EINVAL;
    if (pathLength == 0) return ENOENT;
    const std::string given(path, pathLength);
    char* resolved = realpath(given.c_str(), nullptr);
    if (resolved == nullptr) return errno;
    const std::string itemPath(resolved);
    std::free(resolved);

    struct stat item;
    if (stat(itemPath.c_str(), &item) != 0) return errno;

    const aliases::Mount mount = aliases::MountContaining(itemPath);
    const std::string volumeName = VolumeName(mount);
    const bool isVolumeRoot = itemPath == mount.mountPoint;
    std::string pathInVolume =
        mount.mountPoint == "/" ? itemPath : itemPath.substr(mount.mountPoint.size());
    if (pathInVolume.empty())
        pathInVolume.push_back('/');  // (assigning "/" trips a false -Wrestrict in GCC 12)

    const std::string fileName = isVolumeRoot ? volumeName : DisplayName(LastComponent(itemPath));
    uint32_t parentID = kRootParentID;
    std::string parentName;
    if (!isVolumeRoot) {
        const size_t slash = itemPath.find_last_of('/');
        const std::string parentPath = slash == 0 ? "/" : itemPath.substr(0, slash);
        struct stat parent;
        if (stat(parentPath.c_str(), &parent) != 0) return errno;
        parentID = ItemID(parent);
        parentName =
            parentPath == mount.mountPoint ? volumeName : DisplayName(LastComponent(parentPath));
    }

    RecordWriter record;
    record.U32(0);  // creator's own type
    record.U16(0);  // record size, filled in below
    record.U16(2);  // version
    record.U16(S_ISDIR(item.st_mode) ? 1 : 0);
    record.PascalField(volumeName, kVolumeNameRoom);
    record.U32(CreationDate(mount.mountPoint));
    record.Bytes("H+");
    record.U16(mount.source.starts_with("/dev/") ? 0 : 5);
    record.U32(parentID);
    record.PascalField(fileName, kFileNameRoom);
    record.U32(ItemID(item));
    record.U32(CreationDate(itemPath));
    record.Zeros(8);     // file type and creator
    record.U16(0xFFFF);  // levels from and to: none, as no relative-to item is used
    record.U16(0xFFFF);
    record.U32(mount.readOnly ? kSoftwareLockAttribute : 0);
    record.U16(0);  // volume file-system id
    record.Zeros(10);

    record.Tag(kAliasTagParentFolderName, parentName);
    record.Tag(kAliasTagParentFolderID, BigEndian(parentID, 4));
    record.Tag(kAliasTagUnicodeFileName, UnicodeNameData(fileName));
    record.Tag(kAliasTagUnicodeVolumeName, UnicodeNameData(volumeName));
    record.Tag(kAliasTagPathInVolume, pathInVolume);
    record.Tag(kAliasTagVolumeMountPoint, mount.mountPoint);
    record.Tag(kAliasTagEnd, {});

    std::vector<unsigned char>& bytes = record.Result();
    if (bytes.size() > UINT16_MAX) return ENAMETOOLONG;
    bytes[4] = static_cast<unsigned char>(bytes.size() >> 8);
    bytes[5] = static_cast<unsigned char>(bytes.size());

    auto* buffer = static_cast<unsigned char*>(std::malloc(bytes.size()));
    if (buffer == nullptr) return ENOMEM;
    std::memcpy(buffer, bytes.data(), bytes.size());
    *outRecord = buffer;
    *outLength = bytes.size();
    return 0;
}

void AliasRecordDispose(unsigned char* record) { std::free(record); }
