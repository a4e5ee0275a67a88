#pragma once
// A fresh folder below the system's temporary folder, removed with everything in it when
// the object goes.

#include <optional>
#include <string>

#include "platform/framework/FolderItem.h"

namespace testing_support {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return mPath; }
    framework::Ref<framework::FolderItem> Item() const;

private:
    std::string mPath;
};

// Sets the environment variable `name` to `value` for as long as the object lives.
class EnvironmentOverride {
public:
    EnvironmentOverride(std::string name, const std::string& value);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    std::string mName;
    std::optional<std::string> mSaved;
};

// Points HOME at `home` for as long as the object lives.
class HomeOverride : public EnvironmentOverride {
public:
    explicit HomeOverride(const std::string& home) : EnvironmentOverride("HOME", home) {}
};

// Writes `bytes` to a new file at `path` (a test fixture; fails the test on error).
void WriteFile(const std::string& path, const std::string& bytes);
// The names in a folder and below it down to `depth` levels, sorted, with "/" after each
// folder's name, one a line; empty when absent.
std::string ListTree(const std::string& path, int depth = 64);

}  // namespace testing_support
