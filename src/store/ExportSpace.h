#pragma once
// Whether an export fits on its destination's disk, decided before anything is written: the
// store tells the size of every flavor the walk will write, and the file system its free
// space. The estimate adds a block for each file and folder, which small files fill, and
// leaves out the plain-text translations (made only when written), so it errs small: a disk
// that fills up anyway still ends the export as a failure.

#include <cstdint>
#include <string>

#include "platform/framework/Database.h"

namespace store {

// What the export of a store will write.
struct ExportSize {
    std::int64_t projects = 0;
    std::int64_t clippings = 0;  // those of a project of the store: the ones the walk exports
    std::int64_t flavors = 0;    // their flavor rows, a data file each
    std::uint64_t bytes = 0;     // the flavors' data
    // The disk space of an earlier export's project folders that this one replaces.
    std::uint64_t replaced = 0;

    // The bytes more that it takes on a disk whose block is `blockSize`: its data, and a
    // block for each project and clipping folder, data file and properties file, less what
    // it replaces.
    std::uint64_t OnDisk(std::uint64_t blockSize) const;
};

// Reads it with one read-only statement, which finds rows as the walk does: in the tables,
// never through the store's own indexes.
ExportSize MeasureExport(framework::SQLiteDatabase& db);

// The disk space that the files and folders in `folder` take, `folder` included, links not
// followed; 0 when there is no such folder.
std::uint64_t DiskUsage(const std::string& folder);

// "" when `size` fits in the `freeBytes` of a disk whose block is `blockSize`, else
// "Not enough space: the export needs about 92.0 MB and FOLDER's disk has 20.0 MB free".
std::string SpaceProblem(const ExportSize& size, std::uint64_t blockSize, std::uint64_t freeBytes,
                         const std::string& folder);
// The same for the disk that holds the existing folder `folder`, as its file system tells
// (the space an unprivileged user may take); "" when it tells nothing.
std::string SpaceProblem(const ExportSize& size, const std::string& folder);

// 1234567 bytes as "1.2 MB": decimal units, as file managers show sizes.
std::string DecimalSize(std::uint64_t bytes);

}  // namespace store
