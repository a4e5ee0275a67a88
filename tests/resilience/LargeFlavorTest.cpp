// A flavor of 200 MB, as a large image on a user's clipboard makes one: it is written whole.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "ConverterRun.h"
#include "support/TestStore.h"

namespace fs = std::filesystem;
using namespace resilience;

namespace {

// 200 MiB is exactly 200 pieces of 1 MiB (1 << 20), so the fill loop writes only whole pieces, and
// the total still fits in the int that SQLite's blob calls take.
constexpr int kFlavorBytes = 200 * 1024 * 1024;

// Whether the file holds exactly the bytes of the store's first flavor, compared a piece at
// a time so that the test holds neither in memory.
::testing::AssertionResult SameAsFirstFlavor(const std::string& store, const std::string& path) {
    sqlite3* opened = nullptr;
    sqlite3_open_v2(store.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, sqlite3_close);
    sqlite3_blob* blob = nullptr;
    // The row id is 1 and the flags are 0, so this reads the ZCONTENTS of row 1 of ZPASTEBOARD
    // without opening it for writing.
    if (sqlite3_blob_open(db.get(), "main", "ZPASTEBOARD", "ZCONTENTS", 1, 0, &blob) != SQLITE_OK)
        return ::testing::AssertionFailure() << sqlite3_errmsg(db.get());
    const std::unique_ptr<sqlite3_blob, decltype(&sqlite3_blob_close)> contents(blob,
                                                                                sqlite3_blob_close);
    const int size = sqlite3_blob_bytes(blob);
    // The sizes are checked before any bytes, because the loop reads only `size` bytes of the file
    // and would miss extra bytes at its end.
    if (static_cast<std::uintmax_t>(size) != fs::file_size(path))
        return ::testing::AssertionFailure() << "the file has " << fs::file_size(path) << " bytes";
    std::ifstream file(path, std::ios::binary);
    std::string expected(1 << 20, '\0'), actual(1 << 20, '\0');
    for (int offset = 0; offset < size; offset += static_cast<int>(expected.size())) {
        // For a blob of 2.5 MiB the pieces start at 0, 1 MiB and 2 MiB, and the last one is cut to
        // 0.5 MiB.
        const int length = std::min(size - offset, static_cast<int>(expected.size()));
        sqlite3_blob_read(blob, expected.data(), length, offset);
        file.read(actual.data(), length);
        // `!file` catches a file that ends before the blob does, since the read then fails.
        if (!file || expected.compare(0, length, actual, 0, length) != 0)
            return ::testing::AssertionFailure() << "the bytes differ in the piece at " << offset;
    }
    return ::testing::AssertionSuccess();
}

// Fills the store's first flavor with noise, a piece at a time.
void FillFirstFlavor(const std::string& store) {
    sqlite3* opened = nullptr;
    sqlite3_open_v2(store.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, sqlite3_close);
    sqlite3_blob* blob = nullptr;
    // The last argument, 1, opens the blob for writing; sqlite3_blob_write cannot change a blob's
    // size, so the row must already hold its full zeroblob.
    ASSERT_EQ(sqlite3_blob_open(db.get(), "main", "ZPASTEBOARD", "ZCONTENTS", 1, 1, &blob),
              SQLITE_OK);
    const std::unique_ptr<sqlite3_blob, decltype(&sqlite3_blob_close)> contents(blob,
                                                                                sqlite3_blob_close);
    // A fixed seed gives the same noise on every run, and noise, unlike zeros, shows a piece that
    // was dropped or written twice.
    std::mt19937 random(7);
    std::string piece(1 << 20, '\0');
    for (int offset = 0; offset < kFlavorBytes; offset += static_cast<int>(piece.size())) {
        for (char& byte : piece) byte = static_cast<char>(random());
        ASSERT_EQ(sqlite3_blob_write(blob, piece.data(), static_cast<int>(piece.size()), offset),
                  SQLITE_OK);
    }
}

TEST(LargeFlavorTest, IsWrittenWhole) {
    Sandbox box;
    {
        testing_support::TestStore store(box.StorePath());
        const auto clipping = store.AddClipping(store.AddProject("Big"), "c");
        // zeroblob reserves the 200 MB in the row without building them in memory or in the SQL
        // text.
        store.Execute(
            "INSERT INTO ZPASTEBOARD (Z_ENT, Z_OPT, ZTRANSACTION, ZCONTENTSTYPE, ZCONTENTS) "
            "VALUES (3, 1, " +
            std::to_string(clipping) + ", 'public.tiff', zeroblob(" + std::to_string(kFlavorBytes) +
            "))");
    }
    FillFirstFlavor(box.StorePath());
    EXPECT_EQ(box.RunChecked(), "");
    const std::string folder = box.Destination() + "/Big.snipset/01 (\"c\").snipping/";
    EXPECT_TRUE(SameAsFirstFlavor(box.StorePath(), folder + "01 ('TIFF', public.tiff).tiff"));
    EXPECT_TRUE(fs::exists(folder + "properties.json"));
}

}  // namespace
