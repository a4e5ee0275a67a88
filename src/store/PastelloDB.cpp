#include "store/PastelloDB.h"

#include <filesystem>

namespace {

// Messages show this fixed text, never the resolved location of the store.
const char* const kStorePathLiteral = "~/Library/Application Support/Kestrion/Pastello/Pastello.pl5";

// The store at a path given by the user, made absolute without resolving links; nothing for
// an empty path.
framework::Ref<framework::FolderItem> GivenStore(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    if (path.empty() || error) return nullptr;
    return framework::Ref<framework::FolderItem>::Make(absolute.string());
}

}  // namespace

PastelloDB::PastelloDB() { testTypeConversion(); }

bool PastelloDB::Open(std::string& msg) {
    const std::string storeName = mStorePath.value_or(kStorePathLiteral);
    msg = storeName + " does not exist";
    framework::Ref<framework::FolderItem> store;
    if (mStorePath) {
        store = GivenStore(*mStorePath);
    } else if (auto library = framework::UserLibraryFolder()) {
        store = library->Child("Application Support")->Child("Kestrion")->Child("Pastello")->Child(
            "Pastello.pl5");
    }
    if (!store || !store->Exists()) return false;

    mDB = framework::Ref<framework::SQLiteDatabase>::Make();
    mDB->DatabaseFile = store;
    if (!mDB->Connect()) {
        msg = "Can't open DB at " + storeName;
        return false;
    }
    msg.clear();
    return true;
}
