#include <set>

#include "platform/framework/RuntimeException.h"
#include "platform/framework/Text.h"
#include "store/ExportReport.h"
#include "store/KeyText.h"
#include "store/PastelloDB.h"

namespace {

using framework::FolderItem;
using framework::Ref;

using FolderNames = std::set<std::string, framework::CaseInsensitiveLess>;

// The project folder's name: the legal name with ".snipset", or, when this run has already
// written a folder of that name for another project, the first of "Name 2.snipset",
// "Name 3.snipset", ... that it has not written, so that no project of the store is lost.
// Names are compared ignoring letter case, as a Mac volume compares them.
std::string ProjectFolderName(const std::string& legalName, const FolderNames& written) {
    std::string name = legalName + ".snipset";
    for (int number = 2; written.count(name); ++number)
        name = legalName + " " + std::to_string(number) + ".snipset";
    return name;
}

// The clipping number with at least two digits, then the clipping's name as stored,
// quoted in parentheses, when it has one.
std::string ClippingFolderName(int number, const std::string& clippingName) {
    std::string name = framework::Format(number, "00");
    if (!clippingName.empty()) name += " (\"" + clippingName + "\")";
    return name + ".snipping";
}

bool IsFolderNow(const FolderItem& item) { return item.Exists() && item.IsFolder(); }

}  // namespace

bool PastelloDB::ExportTo(Ref<FolderItem> destination, std::string& msg) {
    msg = "Unknown error";
    try {
        FolderNames written;
        ExportReport report(mObserver, *mDB);
        auto projects = mDB->SQLSelect("SELECT * FROM ZPROJECT");
        while (!projects->AtEnd()) {
            if (report.Stop(msg)) return false;
            const std::string projectKey = KeyText(projects->Field("Z_PK")->StringValue());
            const std::string projectName = projects->Field("ZNAME")->StringValue();
            const std::string legalName = MakeFileNameLegal(projectName);
            auto projectFolder = destination->Child(ProjectFolderName(legalName, written));
            if (projectFolder->Exists() && DeleteFolder(projectFolder, true) != 0) {
                msg = "Can't delete existing folder " + projectFolder->Name();
                return false;
            }
            projectFolder->CreateAsFolder();
            if (!IsFolderNow(*projectFolder)) {
                msg = "Can't create snipset folder";
                return false;
            }
            written.insert(projectFolder->Name());
            report.ProjectStarted(projectName);

            auto clippings = mDB->SQLSelect("SELECT * FROM ZTRANSACTION WHERE ZPROJECT=" + projectKey);
            int number = 0;
            while (!clippings->AtEnd()) {
                if (report.Stop(msg)) return false;
                ++number;
                auto clippingFolder = projectFolder->Child(
                    ClippingFolderName(number, clippings->Field("ZNAME")->StringValue()));
                clippingFolder->CreateAsFolder();
                if (!IsFolderNow(*clippingFolder)) {
                    msg = "Can't create snipping folder";
                    return false;
                }
                if (!writeClipping(clippingFolder, clippings, msg)) return false;
                report.ClippingWritten();
                clippings->MoveNext();
            }
            projects->MoveNext();
        }
        msg.clear();
        return true;
    } catch (const framework::RuntimeException&) {
        msg = "An exception occured";
        return false;
    }
}
