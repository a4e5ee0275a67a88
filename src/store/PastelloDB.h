#pragma once
// The store object: one per run. It owns the connection to the Pastello store, which it
// only ever reads, and carries the export of the store into a folder tree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/framework/Database.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/Ref.h"
#include "store/ExportObserver.h"
#include "store/FlavorSelection.h"
#include "store/RowsByKey.h"

class PastelloDB {
public:
    PastelloDB();
    virtual ~PastelloDB() = default;
    PastelloDB(const PastelloDB&) = delete;
    PastelloDB& operator=(const PastelloDB&) = delete;

    // Reads the store at `path` (absolute, or relative to the working directory) in place of
    // the default location; messages then name `path` as given.
    void SetStorePath(std::string path) { mStorePath = std::move(path); }
    // Locates and connects to the store, and checks that it has what the export reads
    // (store/StoreCheck.h). On false, `msg` holds the message for the user: for a store that
    // cannot be read, "Can't open DB at <path>" and, on a second line, what is wrong.
    virtual bool Open(std::string& msg);

    // The observer of the exports to come, or nullptr for none; it must outlive them.
    void SetExportObserver(ExportObserver* observer) { mObserver = observer; }
    // Writes a project folder per project and a clipping folder per clipping below
    // `destination`. On false, `msg` names the first failure; on true it is empty. When the
    // observer asks to stop, the walk ends before the next project or clipping and gives
    // false with "Export stopped". A clipping that a stop abandons while it is being
    // written (framework::StopOverdue) ends the walk with a failure, and its folder goes, as
    // does the one a full disk (ENOSPC) abandons. Before anything is written, an export that
    // will not fit on the destination's disk is refused with "Not enough space: ..."
    // (store/ExportSpace.h). The record of the first failed file operation
    // (framework/FileSystemFailure.h) is cleared as the export starts.
    virtual bool ExportTo(framework::Ref<framework::FolderItem> destination, std::string& msg);
    // Ends the store's statements that are running, from any thread, for a stop that cannot
    // wait for them: the export then fails, with "An exception occured". Nothing before the
    // store is opened.
    void InterruptStatements() {
        if (mDB) mDB->Interrupt();
    }
    // Removes `folder` and everything below it, files before subfolders, never following a
    // link. Returns 0, the error code of the first failure, or -1 when the folder's own
    // deletion reported success but left it in place.
    virtual std::int32_t DeleteFolder(framework::Ref<framework::FolderItem> folder,
                                      bool continueOnError);

private:
    // Each of these forwards to the folder that does the work, where it is described.
    // writer::writeClipping (writer/WriteClipping.h), on the clipping's rows of ZPASTEBOARD
    // (store/FlavorSelection.h).
    bool writeClipping(framework::Ref<framework::FolderItem> folder,
                       framework::Ref<framework::RecordSet> clipping, std::string& msg);
    // store::MakeFileNameLegal (store/MakeFileNameLegal.h).
    static std::string MakeFileNameLegal(std::string_view name);
    // types::getUTIAndScraptype and types::testTypeConversion (types/StoredTypeDecoding.h).
    static void getUTIAndScraptype(std::string_view type, std::string& uti,
                                   std::int32_t& scrapType);
    static void testTypeConversion();
    // writer::MakeAlias (writer/MakeAlias.h).
    static std::string MakeAlias(framework::Ref<framework::FolderItem> target,
                                 framework::Ref<framework::FolderItem> relativeTo);

    framework::Ref<framework::SQLiteDatabase> mDB;
    // How ExportTo selects a project's clippings, and writeClipping a clipping's flavors, on
    // mDB; made with it.
    framework::Ref<store::RowsByKey> mClippings;
    framework::Ref<store::FlavorSelection> mFlavors;
    std::optional<std::string> mStorePath;
    ExportObserver* mObserver = nullptr;
};
