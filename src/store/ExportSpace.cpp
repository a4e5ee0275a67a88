/*
 * Estimates how much disk an export needs and compares that with the free space. MeasureExport
 * reads the counts from one row. OnDisk turns them into bytes, less the space that DiskUsage found
 * in folders being replaced. SpaceProblem compares the result with the space statvfs says is
 * available and writes it with DecimalSize.
 */
#include "store/ExportSpace.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdio>
#include <filesystem>

#include "store/StoreSchema.h"

namespace store {

namespace {

std::int64_t Number(const framework::RecordSet& row, std::string_view column) {
    // A missing column reads as 0.
    const auto field = row.Field(column);
    return field ? field->IntegerValue() : 0;
}

}  // namespace

std::uint64_t ExportSize::OnDisk(std::uint64_t blockSize) const {
    const auto files = static_cast<std::uint64_t>(flavors + clippings);
    const auto folders = static_cast<std::uint64_t>(projects + clippings);
    // With 2 projects, 10 clippings, 30 flavors and 4096-byte blocks, 40 files and 12 folders add
    // 52 × 4096 = 212992 bytes to the data.
    const std::uint64_t written = bytes + (files + folders) * blockSize;
    // If the replaced space is larger than the total, the result is 0 rather than a wrapped-around
    // unsigned number.
    return written > replaced ? written - replaced : 0;
}

ExportSize MeasureExport(framework::SQLiteDatabase& db) {
    ExportSize size;
    const auto row = db.SQLSelect(schema::kMeasureExport);
    if (!row || row->AtEnd()) return size;  // the walk itself reports what is wrong
    size.projects = Number(*row, "projects");
    size.clippings = Number(*row, "clippings");
    size.flavors = Number(*row, "flavors");
    size.bytes = static_cast<std::uint64_t>(Number(*row, "bytes"));
    return size;
}

std::uint64_t DiskUsage(const std::string& folder) {
    const auto usage = [](const std::filesystem::path& path) -> std::uint64_t {
        struct stat status {};
        // Counts allocated space (st_blocks × 512), not file length, and lstat counts a link as
        // itself.
        return ::lstat(path.c_str(), &status) == 0 ? std::uint64_t(status.st_blocks) * 512 : 0;
    };
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error))) return 0;
    std::uint64_t bytes = usage(folder);
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        bytes += usage(it->path());
    return bytes;
}

std::string SpaceProblem(const ExportSize& size, std::uint64_t blockSize, std::uint64_t freeBytes,
                         const std::string& folder) {
    const std::uint64_t needed = size.OnDisk(blockSize);
    if (needed <= freeBytes) return {};
    return "Not enough space: the export needs about " + DecimalSize(needed) + " and " + folder +
           "'s disk has " + DecimalSize(freeBytes) + " free";
}

std::string SpaceProblem(const ExportSize& size, const std::string& folder) {
    struct statvfs disk {};
    // If statvfs fails or the fragment size is 0 there is no answer, so no problem is reported.
    if (::statvfs(folder.c_str(), &disk) != 0 || disk.f_frsize == 0) return {};
    return SpaceProblem(size, disk.f_frsize, std::uint64_t{disk.f_bavail} * disk.f_frsize, folder);
}

std::string DecimalSize(std::uint64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    const char* const units[] = {"kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000;
    int unit = 0;
    // 1234567 becomes 1234.567 and then 1.234567 in MB, printed as "1.2 MB".
    for (; value >= 1000 && unit < 3; ++unit) value /= 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

}  // namespace store
