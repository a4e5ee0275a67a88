// Alias records read back field by field, by the offsets of the record's layout.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/aliases/Aliases.h"
#include "platform/framework/TextEncoding.h"

namespace {

namespace fs = std::filesystem;

// Reads `size` bytes from `offset` as one big-endian unsigned number; bytes 0x01 0x02, for
// example, give 258. bytes.at throws std::out_of_range when the record is shorter than offset +
// size, so a cut-off record fails the test instead of being read past its end.
uint32_t Number(const std::string& bytes, size_t offset, size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    return value;
}

// The byte at `offset` counts the characters that follow it, so "\x03abc" gives "abc". substr
// clips a count that runs past the end of the record.
std::string Pascal(const std::string& bytes, size_t offset) {
    return bytes.substr(offset + 1, static_cast<unsigned char>(bytes.at(offset)));
}

// A name tag's text: a count of UTF-16 units, then the units, big-endian.
std::string UnicodeName(const std::string& data) {
    // The count is in two-byte units, so a name of 3 units must take exactly 8 bytes: 2 for the
    // count and 6 for the text.
    EXPECT_EQ(data.size(), 2 + 2 * Number(data, 0, 2));
    // Units that do not convert give the fixed text "(not UTF-16)", which then fails any
    // comparison with a real name.
    return framework::ConvertEncoding(data.substr(2), framework::TextEncoding::UTF16BE(),
                                      framework::TextEncoding::UTF8())
        .value_or("(not UTF-16)");
}

// An alias record kept as its raw bytes and as its tagged fields, keyed by tag number. The
// accessors read the header at fixed offsets, and each number is big-endian.
struct Alias {
    std::string bytes;
    std::map<int, std::string> tags;

    uint32_t At(size_t offset, size_t size) const { return Number(bytes, offset, size); }
    uint16_t Kind() const { return At(8, 2); }
    std::string VolumeName() const { return Pascal(bytes, 10); }
    uint32_t ParentID() const { return At(46, 4); }
    std::string FileName() const { return Pascal(bytes, 50); }
    uint32_t FileID() const { return At(114, 4); }
    // The item found again through the volume's mount point and the path inside it.
    fs::path Located() const {
        return fs::path(tags.at(19)) / fs::path(tags.at(18)).relative_path();
    }
};

// Walks the tagged fields from offset 150 on. Each field is a signed two-byte tag, a two-byte
// length, then its data, padded to an even length. Tag 14 with length 5, for example, moves the
// offset by 4 + 5 + 1 = 10. Tag -1 with length 0 must take the record's last four bytes. A record
// that ends before that tag throws from Number.
Alias Parse(const std::string& bytes) {
    Alias alias{bytes, {}};
    size_t offset = 150;
    for (;;) {
        const auto tag = static_cast<int16_t>(Number(bytes, offset, 2));
        const uint32_t length = Number(bytes, offset + 2, 2);
        if (tag == -1) {
            EXPECT_EQ(length, 0u);
            EXPECT_EQ(offset + 4, bytes.size()) << "the end tag closes the record";
            return alias;
        }
        // A tag may appear only once. A repeat is reported, and its later value replaces the
        // earlier one.
        EXPECT_FALSE(alias.tags.contains(tag)) << "tag " << tag << " twice";
        alias.tags[tag] = bytes.substr(offset + 4, length);
        offset += 4 + length + length % 2;
    }
}

// Passes the path with its explicit length, so bytes after a NUL still count. The bytes are copied
// only on status 0, and the buffer goes to AliasRecordDispose on both paths.
AliasStatus Make(const std::string& path, std::string& record) {
    unsigned char* bytes = nullptr;
    size_t length = 0;
    const AliasStatus status = AliasRecordCreateWithPath(path.data(), path.size(), &bytes, &length);
    if (status == 0) record.assign(reinterpret_cast<const char*>(bytes), length);
    AliasRecordDispose(bytes);
    return status;
}

Alias MakeAlias(const fs::path& path) {
    std::string record;
    EXPECT_EQ(Make(path.string(), record), 0) << path;
    return Parse(record);
}

// Truncated to 32 bits to match the width of the record's ID fields.
uint32_t Inode(const fs::path& path) {
    struct stat facts {};
    EXPECT_EQ(stat(path.c_str(), &facts), 0) << path;
    return static_cast<uint32_t>(facts.st_ino);
}

class AliasRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the string must be writable. canonical resolves
        // any links in the temporary path, so that paths compared with the record's own match
        // exactly.
        std::string pattern = (fs::temp_directory_path() / "aliases-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = fs::canonical(pattern);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream is closed at the end of the statement, so the file exists with its
    // contents before its path is returned.
    fs::path MakeFile(const std::string& name) {
        std::ofstream(folder / name) << "contents";
        return folder / name;
    }

    fs::path folder;
};

TEST_F(AliasRecordTest, FileRecordNamesTheFileItsParentFolderAndItsVolume) {
    const fs::path file = MakeFile("report.txt");
    const Alias alias = MakeAlias(file);
    const std::string& bytes = alias.bytes;

    // The header's fixed fields. The two-byte field at 4 must equal the whole record's size, and
    // each of the listed ranges must hold exactly the value the layout requires.
    EXPECT_EQ(alias.At(0, 4), 0u);
    EXPECT_EQ(alias.At(4, 2), bytes.size());
    EXPECT_EQ(alias.At(6, 2), 2u);
    EXPECT_EQ(alias.Kind(), 0u);
    EXPECT_EQ(bytes.substr(42, 2), "H+");
    EXPECT_EQ(bytes.substr(122, 8), std::string(8, '\0'));
    EXPECT_EQ(alias.At(130, 4), 0xFFFFFFFFu);
    EXPECT_EQ(bytes.substr(138, 12), std::string(12, '\0'));
    // The short volume name's field: a count byte, then the name, then zeros up to offset 38. For
    // a 5-byte name, bytes 16 to 37 must all be zero.
    EXPECT_EQ(bytes.substr(11 + alias.VolumeName().size(), 27 - alias.VolumeName().size()),
              std::string(27 - alias.VolumeName().size(), '\0'));

    // The file.
    EXPECT_EQ(alias.FileName(), "report.txt");
    EXPECT_EQ(UnicodeName(alias.tags.at(14)), "report.txt");
    EXPECT_EQ(alias.FileID(), Inode(file));
    // The current time in the count the record's date field uses, as now1904 names it. The file's
    // date at 118 must be within two minutes of it.
    const auto now1904 = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count() +
                         2082844800;
    EXPECT_NEAR(static_cast<double>(alias.At(118, 4)), static_cast<double>(now1904), 120.0);

    // Its parent folder.
    EXPECT_EQ(alias.ParentID(), Inode(folder));
    EXPECT_EQ(Number(alias.tags.at(1), 0, 4), Inode(folder));
    EXPECT_EQ(alias.tags.at(0), folder.filename().string());

    // Its volume: the mount point holds the file, and mount point plus path inside it lead
    // back to the file.
    EXPECT_FALSE(alias.VolumeName().empty());
    // The Unicode volume name may be longer; only its first 27 bytes must match the short name.
    EXPECT_EQ(UnicodeName(alias.tags.at(15)).substr(0, 27), alias.VolumeName());
    EXPECT_TRUE(alias.tags.at(18).starts_with("/"));
    EXPECT_EQ(alias.Located(), file);
    // The file and the mount point from tag 19 must be on one device, which shows that the mount
    // point really holds the file.
    struct stat fileFacts {
    }, volumeFacts{};
    ASSERT_EQ(stat(file.c_str(), &fileFacts), 0);
    ASSERT_EQ(stat(alias.tags.at(19).c_str(), &volumeFacts), 0);
    EXPECT_EQ(fileFacts.st_dev, volumeFacts.st_dev);
    EXPECT_TRUE(alias.At(44, 2) == 0 || alias.At(44, 2) == 5);
}

// The path is followed through the link. Both the folder and the link to it give kind 1, the
// target's name and inode, and a location at the target.
TEST_F(AliasRecordTest, FolderAndLinkAreRecordedAsWhatThePathLeadsTo) {
    fs::create_directory(folder / "Projects");
    fs::create_symlink("Projects", folder / "link");
    for (const fs::path& path : {folder / "Projects", folder / "link"}) {
        const Alias alias = MakeAlias(path);
        EXPECT_EQ(alias.Kind(), 1u) << path;
        EXPECT_EQ(alias.FileName(), "Projects") << path;
        EXPECT_EQ(alias.FileID(), Inode(folder / "Projects")) << path;
        EXPECT_EQ(alias.Located(), folder / "Projects") << path;
    }
}

// A relative path is resolved against the working directory. That directory is restored right
// after the record is made, so later tests run where they started.
TEST_F(AliasRecordTest, RelativePathIsTakenFromTheWorkingDirectory) {
    MakeFile("here.txt");
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const Alias alias = MakeAlias("here.txt");
    fs::current_path(before);
    EXPECT_EQ(alias.Located(), folder / "here.txt");
}

// 35 two-byte characters make 70 bytes. The short name is cut to 62 bytes, which is 31 whole
// characters, never half of one, while the Unicode name keeps all 35.
TEST_F(AliasRecordTest, NamesFitTheirFieldsAndKeepWholeCharacters) {
    const std::string e = "\xC3\xA9";  // é, two bytes
    std::string longName;
    for (int i = 0; i < 35; ++i) longName += e;
    struct Case {
        std::string onDisk, shortName, unicodeName;
    } cases[] = {
        {"a:b.txt", "a/b.txt", "a/b.txt"},  // ":" shows as "/"
        {"abc", "abc", "abc"},              // odd lengths are padded
        {longName, longName.substr(0, 62), longName},
        {"\xF0\x9F\x98\x80.txt", "\xF0\x9F\x98\x80.txt", "\xF0\x9F\x98\x80.txt"},
        {"\xFF.txt", "\xFF.txt", "\xEF\xBF\xBD.txt"},  // not UTF-8: U+FFFD
    };
    for (const Case& c : cases) {
        const Alias alias = MakeAlias(MakeFile(c.onDisk));
        EXPECT_EQ(alias.FileName(), c.shortName) << c.onDisk;
        EXPECT_EQ(UnicodeName(alias.tags.at(14)), c.unicodeName) << c.onDisk;
        EXPECT_EQ(alias.Located(), folder / c.onDisk);
    }
}

// The root's record has parent ID 1, takes the volume name as its file name, and has "/" as both
// its path (tag 18) and its mount point (tag 19).
TEST_F(AliasRecordTest, VolumeRootHasTheRootParentAndTheVolumeName) {
    const Alias alias = MakeAlias("/");
    EXPECT_EQ(alias.Kind(), 1u);
    EXPECT_EQ(alias.ParentID(), 1u);
    EXPECT_EQ(alias.FileName(), alias.VolumeName());
    EXPECT_EQ(alias.tags.at(18), "/");
    EXPECT_EQ(alias.tags.at(19), "/");
    EXPECT_EQ(alias.FileID(), Inode("/"));
}

// On failure the outputs are left as they were: the record pointer stays null, and the length
// preset to 7 stays 7.
TEST_F(AliasRecordTest, MissingItemsAndBadPathsMakeNoRecord) {
    const std::string withNul = (folder / "a").string() + std::string(1, '\0') + "b";
    MakeFile("a");
    struct Case {
        std::string path;
        AliasStatus status;
    } cases[] = {
        {(folder / "missing.txt").string(), ENOENT},
        {(folder / "missing" / "deeper").string(), ENOENT},
        {"", ENOENT},
        {withNul, EINVAL},  // never cut short to the existing "a"
    };
    for (const Case& c : cases) {
        unsigned char* record = nullptr;
        size_t length = 7;
        EXPECT_EQ(AliasRecordCreateWithPath(c.path.data(), c.path.size(), &record, &length),
                  c.status)
            << c.path;
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(length, 7u);
    }
}

}  // namespace
