/*
 * Opens the store and forwards the private helpers to the folders that do their work. Open finds
 * the store, either at the given path or below the user's Library folder. It then makes the
 * connection and the two row selectors on it before connecting, and checks the schema.
 * writeClipping relies on a successful Open, since it uses mFlavors.
 */
#include "store/PastelloDB.h"

#include <filesystem>

#include "store/MakeFileNameLegal.h"
#include "store/StoreCheck.h"
#include "store/StoreKey.h"
#include "store/StoreSchema.h"
#include "types/StoredTypeDecoding.h"
#include "writer/MakeAlias.h"
#include "writer/WriteClipping.h"

namespace {

// The store at a path given by the user, made absolute without resolving links; nothing for
// an empty path.
framework::Ref<framework::FolderItem> GivenStore(const std::string& path) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    // An empty path, or one that absolute() cannot resolve, gives no store, which Open reports as
    // not existing.
    if (path.empty() || error) return nullptr;
    return framework::Ref<framework::FolderItem>::Make(absolute.string());
}

}  // namespace

PastelloDB::PastelloDB() { testTypeConversion(); }

// The members below that do the work of another folder only forward to it.

bool PastelloDB::writeClipping(framework::Ref<framework::FolderItem> folder,
                               framework::Ref<framework::RecordSet> clipping, std::string& msg) {
    // The clipping's Z_PK becomes a bound whole number; a damaged key makes StoreKey throw
    // StoreKeyException naming ZTRANSACTION.
    const auto flavorRows = mFlavors->Select(StoreKey(*clipping->Field("Z_PK"), "ZTRANSACTION"));
    return writer::writeClipping(std::move(folder), std::move(clipping), flavorRows, msg);
}

std::string PastelloDB::MakeFileNameLegal(std::string_view name) {
    return store::MakeFileNameLegal(name);
}

void PastelloDB::getUTIAndScraptype(std::string_view type, std::string& uti,
                                    std::int32_t& scrapType) {
    types::getUTIAndScraptype(type, uti, scrapType);
}

void PastelloDB::testTypeConversion() { types::testTypeConversion(); }

std::string PastelloDB::MakeAlias(framework::Ref<framework::FolderItem> target,
                                  framework::Ref<framework::FolderItem> relativeTo) {
    return writer::MakeAlias(std::move(target), std::move(relativeTo));
}

bool PastelloDB::Open(std::string& msg) {
    // Messages show the default location as written, never where it resolved to.
    const std::string storeName = mStorePath.value_or(std::string(store::schema::kDefaultLocation));
    // Set before any check, so every early false return carries the does-not-exist message.
    msg = storeName + " does not exist";
    framework::Ref<framework::FolderItem> store;
    if (mStorePath) {
        store = GivenStore(*mStorePath);
    } else if (auto library = framework::UserLibraryFolder()) {
        store = library;
        // Appends each component of kLocationInLibrary in turn, giving the default store below the
        // Library folder.
        for (const std::string_view name : store::schema::kLocationInLibrary)
            store = store->Child(name);
    }
    if (!store || !store->Exists()) return false;

    // The selectors share mDB and only store their arguments here, choosing statements on first
    // use, so making them before Connect reads nothing.
    mDB = framework::Ref<framework::SQLiteDatabase>::Make();
    mDB->DatabaseFile = store;
    mClippings = framework::Ref<store::RowsByKey>::Make(
        mDB, "ZTRANSACTION", "ZPROJECT", std::string(store::schema::kSelectClippingsOfProject));
    mFlavors = framework::Ref<store::FlavorSelection>::Make(mDB);
    const bool connected = mDB->Connect();
    if (const std::string problem = store::StoreProblem(*store, *mDB, connected);
        !problem.empty()) {
        msg = "Can't open DB at " + storeName + "\n" + problem;
        return false;
    }
    // Success leaves msg empty.
    msg.clear();
    return true;
}
