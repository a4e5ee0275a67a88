/*
 * Provides test fixtures that undo themselves. TempFolder creates a unique folder with mkdtemp and
 * removes the whole tree on destruction, ignoring errors. EnvironmentOverride remembers a
 * variable's prior value, or its absence, and restores or unsets it. WriteFile and ListTree fill
 * and inspect such folders.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace testing_support {

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "pastello-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(mPath, ignored);
}

framework::Ref<framework::FolderItem> TempFolder::Item() const {
    return framework::Ref<framework::FolderItem>::Make(mPath);
}

EnvironmentOverride::EnvironmentOverride(std::string name, const std::string& value)
    : mName(std::move(name)) {
    if (const char* saved = std::getenv(mName.c_str())) mSaved = saved;
    ::setenv(mName.c_str(), value.c_str(), 1);
}

EnvironmentOverride::~EnvironmentOverride() {
    if (mSaved)
        ::setenv(mName.c_str(), mSaved->c_str(), 1);
    else
        ::unsetenv(mName.c_str());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    // ASSERT_TRUE returns only from this void helper, so the calling test goes on after a failed
    // write unless it checks for a fatal failure.
    ASSERT_TRUE(file.good()) << path;
}

std::string ListTree(const std::string& path, int depth) {
    std::set<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
         it.increment(error)) {
        // Depth counts direct children as level 1. With depth 1 no subfolder is entered; with
        // depth 2 the children of top-level folders are listed, but nothing below them.
        if (it.depth() + 1 >= depth) it.disable_recursion_pending();
        const auto relative = fs::relative(it->path(), path).string();
        // Symlinks to folders get no trailing slash.
        names.insert(it->is_directory() && !it->is_symlink() ? relative + "/" : relative);
    }
    std::string listing;
    for (const auto& name : names) listing += name + "\n";
    return listing;
}

}  // namespace testing_support
