#include "store/PastelloDB.h"

namespace {

// Messages show this fixed text, never the resolved location of the store.
const char* const kStorePathLiteral = "~/Library/Application Support/Kestrion/Pastello/Pastello.pl5";

}  // namespace

PastelloDB::PastelloDB() { testTypeConversion(); }

bool PastelloDB::Open(std::string& msg) {
    msg = std::string(kStorePathLiteral) + " does not exist";
    auto library = framework::UserLibraryFolder();
    if (!library) return false;
    auto store = library->Child("Application Support")->Child("Kestrion")->Child("Pastello")->Child(
        "Pastello.pl5");
    if (!store->Exists()) return false;

    mDB = framework::Ref<framework::SQLiteDatabase>::Make();
    mDB->DatabaseFile = store;
    if (!mDB->Connect()) {
        msg = std::string("Can't open DB at ") + kStorePathLiteral;
        return false;
    }
    msg.clear();
    return true;
}
