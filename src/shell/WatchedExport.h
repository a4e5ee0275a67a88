#pragma once
// An export run by one of the shell's flows: its progress shows on the current user
// interface, and the user may stop it, by a stop signal (Ctrl+C) or through the user
// interface. During the export a stop signal only asks it to stop; it then ends after the
// clipping it is writing, and the flow reports how far it got.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/FolderItem.h"
#include "platform/framework/Ref.h"
#include "store/ExportObserver.h"

class PastelloDB;

// The exit code of a run that the user stopped: that of a shell's job ended by Ctrl+C.
inline constexpr int kStoppedExitCode = 130;

struct ExportOutcome {
    bool exported = false;  // ExportTo's result; `msg` tells the failure
    bool stopped = false;   // the user stopped it (exported is then false)
    ExportProgress progress;
    // For a failed export: the path and the system's reason of the first file-system
    // operation that failed ("<path>: <reason>"); empty when no such operation failed.
    std::string failureDetails;
    // The project folders this export wrote whole, in the order written.
    std::vector<std::string> projectFolders;
    // The project folders ("*.snipset") in the destination that this export did not write:
    // left from an earlier export of a project since renamed or removed, and never deleted.
    std::vector<std::string> leftoverProjectFolders;

    // "N of M clippings saved".
    std::string SavedText() const;
    // "Export stopped: N of M clippings saved", or "Export stopped before any clipping was
    // saved".
    std::string StoppedMessage() const;
    // "Exported N clippings in M projects to FOLDER".
    std::string ExportedMessage(const std::string& folder) const;
    // "2 project folders from an earlier export were left as they were: A.snipset,
    // B.snipset"; empty when there are none.
    std::string LeftoverNote() const;
};

// "1 clipping", "2 clippings".
std::string Counted(std::int64_t number, const std::string& noun);

// The name of a project folder that the export has written whole (ExportObserver).
using ProjectFolderWritten = std::function<void(const std::string& folder)>;

// Calls db.ExportTo(destination, msg), with progress unless `showProgress` is false, and
// `projectWritten`, when given, for each project folder written. The progress display has
// ended when it returns. An export that the disk filling up ended gets the `msg` "the disk is
// full: N of M clippings saved".
ExportOutcome WatchedExport(PastelloDB& db, framework::Ref<framework::FolderItem> destination,
                            std::string& msg, bool showProgress = true,
                            const ProjectFolderWritten& projectWritten = {});
