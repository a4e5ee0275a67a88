#pragma once
// Export folders for the index's tests: one written by the program from a small store, and
// helpers to make odd folders by hand and to make real images.

#include <filesystem>
#include <string>
#include <vector>

#include "archive/ExportFolder.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

namespace archive_testing {

// A decodable image of the given size and format ("tiff", "png", "jpeg", "gif"), made with Qt.
std::string ImageBytes(int width, int height, const char* format);

// Exports the store in `home` to `destination` through the program's own export.
void ExportStore(const std::string& home, const std::string& destination);

// Every clipping the reader gives, and the count of skipped folders.
struct ReadExport {
    std::vector<archive::Clipping> clippings;
    std::size_t skipped = 0;
};
ReadExport ReadAll(const std::filesystem::path& root);

}  // namespace archive_testing
