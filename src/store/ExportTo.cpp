#include <cerrno>
#include <set>

#include "platform/framework/FileSystemFailure.h"
#include "platform/framework/RuntimeException.h"
#include "platform/framework/Text.h"
#include "platform/framework/TextEncoding.h"
#include "store/ExportReport.h"
#include "store/ExportSpace.h"
#include "store/MakeFileNameLegal.h"
#include "store/PastelloDB.h"
#include "store/StoreKey.h"
#include "store/StoreSchema.h"
#include "writer/ClippingFolder.h"
#include "writer/FileWork.h"
#include "writer/FitName.h"

namespace {

using framework::FolderItem;
using framework::Ref;

using FolderNames = std::set<std::string, framework::CaseInsensitiveLess>;

// The project folder's name: the legal name with ".snipset", or, when this run has already
// written a folder of that name for another project, the first of "Name 2.snipset",
// "Name 3.snipset", ... that it has not written, so that no project of the store is lost.
// Names are compared ignoring letter case, as a Mac volume compares them, and as they are
// finally made: the legal name is cut to fit `maxBytes` with the number and the suffix.
std::string ProjectFolderName(const std::string& legalName, const FolderNames& written,
                              std::size_t maxBytes) {
    std::string name = writer::FitName("", legalName, ".snipset", maxBytes);
    for (int number = 2; written.count(name); ++number)
        name = writer::FitName("", legalName, " " + std::to_string(number) + ".snipset", maxBytes);
    return name;
}

// The clipping number with at least two digits, then the clipping's name, quoted in
// parentheses, when it has one. The name is taken as stored, except that bytes which are
// not UTF-8 read as U+FFFD, and it is cut when the whole would not fit in `maxBytes`.
std::string ClippingFolderName(int number, const std::string& clippingName, std::size_t maxBytes) {
    const std::string numberText = framework::Format(number, "00");
    if (clippingName.empty()) return numberText + ".snipping";
    return writer::FitName(numberText + " (\"", framework::SanitizeUTF8(clippingName),
                           "\").snipping", maxBytes);
}

// Makes a clipping folder, without looking first whether it exists; the check after making it
// is the only test of success.
writer::FileStep MakeClippingFolder(FolderItem folder) {
    return [folder = std::move(folder)](std::string& msg) mutable {
        folder.CreateAsFolder();
        if (folder.IsFolder()) return true;
        msg = "Can't create snipping folder";
        return false;
    };
}

// A stop, or a disk that filled up, that abandoned a clipping while it was written leaves its
// folder without the properties file that every finished one has (writer/WriteClipping.h): it
// goes, so that what such an export leaves is whole. Only the project being written can hold
// one.
void RemoveUnfinishedClippings(PastelloDB& db, const Ref<FolderItem>& project) {
    if (!project) return;
    const int count = project->Count();
    for (int index = 1; index <= count; ++index) {
        const auto clipping = project->Item(index);
        if (clipping && clipping->IsFolder() &&
            !clipping->Child(writer::kPropertiesFileName)->Exists())
            db.DeleteFolder(clipping, true);
    }
}

// The disk space of the project folders that the walk will replace: those named as it will
// name the store's projects.
std::uint64_t ReplacedSpace(framework::SQLiteDatabase& db, const FolderItem& destination) {
    const std::size_t maxBytes = writer::NameLimit(destination);
    FolderNames names;
    std::uint64_t bytes = 0;
    for (auto projects = db.SQLSelect(store::schema::kSelectProjects);
         projects && !projects->AtEnd(); projects->MoveNext()) {
        const std::string name = ProjectFolderName(
            store::MakeFileNameLegal(projects->Field("ZNAME")->StringValue()), names, maxBytes);
        names.insert(name);
        bytes += store::DiskUsage(destination.Child(name)->NativePath());
    }
    return bytes;
}

bool DiskFull() {
    const auto failure = framework::FirstFileSystemFailure();
    return failure && failure->error == ENOSPC;
}

}  // namespace

// This thread walks the store and makes every clipping's names and bytes; the file work
// (writer/FileWork.h) does every step on the tree in the same order on a thread of its own.
// Whatever fails first in that order is the export's failure, so the tree and the message
// are those of a walk that did each step itself.
bool PastelloDB::ExportTo(Ref<FolderItem> destination, std::string& msg) {
    msg = "Unknown error";
    framework::ClearFileSystemFailure();
    try {
        store::ExportSize size = store::MeasureExport(*mDB);
        size.replaced = ReplacedSpace(*mDB, *destination);
        msg = store::SpaceProblem(size, destination->NativePath());
        if (!msg.empty()) return false;
        ExportReport report(mObserver, size.clippings);
        writer::FileWork work(*destination);
        Ref<FolderItem> currentProject;  // the folder of the project being written
        // Waits until everything posted is on disk; false with its message when it failed.
        const auto settle = [&] {
            const bool done = work.WaitForAll(msg);
            report.ClippingsWritten(work);
            return done;
        };
        const auto walk = [&] {
            FolderNames written;
            auto projects = mDB->SQLSelect(store::schema::kSelectProjects);
            while (!projects->AtEnd()) {
                // Projects are few: each starts with nothing queued, so that the existing
                // folder and the new one are seen as they are.
                if (!settle()) return false;
                report.ProjectWritten();
                if (report.Stop(msg)) return false;
                const std::int64_t projectKey = StoreKey(*projects->Field("Z_PK"), "ZPROJECT");
                const std::string projectName = projects->Field("ZNAME")->StringValue();
                const std::string legalName = MakeFileNameLegal(projectName);
                auto projectFolder =
                    destination->Child(ProjectFolderName(legalName, written, work.MaxNameBytes()));
                if (projectFolder->Exists() && DeleteFolder(projectFolder, true) != 0) {
                    msg = "Can't delete existing folder " + projectFolder->Name();
                    return false;
                }
                projectFolder->CreateAsFolder();
                if (!projectFolder->IsFolder()) {
                    msg = "Can't create snipset folder";
                    return false;
                }
                written.insert(projectFolder->Name());
                currentProject = projectFolder;
                report.ProjectStarted(projectName, projectFolder->Name());

                auto clippings = mClippings->Select(projectKey);
                int number = 0;
                while (!clippings->AtEnd()) {
                    report.ClippingsWritten(work);
                    if (work.Failed() || report.Stop(msg)) return false;
                    ++number;
                    auto clippingFolder = projectFolder->Child(ClippingFolderName(
                        number, clippings->Field("ZNAME")->StringValue(), work.MaxNameBytes()));
                    work.Post(MakeClippingFolder(*clippingFolder));
                    // Publishing reads all of the clipping's flavors.
                    work.WaitForRoom();
                    if (!writeClipping(clippingFolder, clippings, msg)) return false;
                    work.EndClipping();
                    clippings->MoveNext();
                }
                projects->MoveNext();
            }
            return true;
        };
        bool walked = false;
        // Whatever ended the walk, a stop or a full disk leaves no clipping half written.
        const auto removeUnfinished = [&] {
            std::string stopped;
            if (report.Stop(stopped) || DiskFull())
                RemoveUnfinishedClippings(*this, currentProject);
        };
        const auto settleFailed = [&] {
            const bool settled = settle();
            removeUnfinished();
            return settled;
        };
        try {
            walked = walk();
        } catch (...) {
            // Every step posted came before what raised: a failure among them is the first.
            if (!settleFailed()) return false;
            throw;
        }
        if (!walked) {
            settleFailed();
            return false;
        }
        // The last clipping may fail after the walk has posted it.
        if (!settle()) {
            removeUnfinished();
            return false;
        }
        report.ProjectWritten();
        msg.clear();
        return true;
    } catch (const framework::RuntimeException& error) {
        // A damaged page ends the read wherever it lies: say so, and how a copy is repaired,
        // rather than leave the user with a failure nobody can act on. A key that is no
        // whole number says where it lies.
        if (mDB && mDB->MetDamage())
            msg =
                "The store is damaged: make a repaired copy with \"sqlite3 STORE .recover\" and "
                "export that";
        else if (dynamic_cast<const StoreKeyException*>(&error))
            msg = error.Message();
        else
            msg = "An exception occured";
        return false;
    }
}
