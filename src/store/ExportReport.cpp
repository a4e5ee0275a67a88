#include "store/ExportReport.h"

#include "store/StoreSchema.h"

namespace {

// The clippings whose project is a row of ZPROJECT: the ones the walk exports.
std::int64_t ClippingsInProjects(framework::SQLiteDatabase& db) {
    const auto count = db.SQLSelect(store::schema::kCountClippingsInProjects);
    if (!count || count->AtEnd()) return 0;  // the walk itself reports what is wrong
    const auto total = count->Field("total");
    return total ? std::stoll(total->StringValue()) : 0;
}

}  // namespace

ExportReport::ExportReport(ExportObserver* observer, framework::SQLiteDatabase& db)
    : mObserver(observer) {
    if (!mObserver) return;
    mBefore = writer::ChildFilesWritten();
    mProgress.clippingsTotal = ClippingsInProjects(db);
    Report(mBefore);
}

bool ExportReport::Stop(std::string& msg) {
    if (!mObserver || !mObserver->StopRequested()) return false;
    msg = "Export stopped";
    return true;
}

void ExportReport::ProjectStarted(const std::string& name, const std::string& folder) {
    if (!mObserver) return;
    mProjectFolder = folder;
    ++mProgress.projectsDone;
    mProgress.project = name;
    Report(writer::ChildFilesWritten());
}

void ExportReport::ProjectWritten() {
    if (!mObserver || mProjectFolder.empty()) return;
    mObserver->ProjectWritten(mProjectFolder);
    mProjectFolder.clear();
}

void ExportReport::ClippingsWritten(writer::FileWork& work) {
    // Taken with or without an observer, so that the work keeps no list.
    for (const writer::WrittenFiles& written : work.TakeWrittenClippings()) {
        if (!mObserver) continue;
        ++mProgress.clippingsDone;
        Report(written);
    }
}

void ExportReport::Report(const writer::WrittenFiles& written) {
    mProgress.filesWritten = written.files - mBefore.files;
    mProgress.bytesWritten = written.bytes - mBefore.bytes;
    mObserver->ExportProgressed(mProgress);
}
