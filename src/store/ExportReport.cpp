#include "store/ExportReport.h"

#include "store/StoreSchema.h"
#include "writer/ChildFile.h"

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
    const auto written = writer::ChildFilesWritten();
    mFilesBefore = written.files;
    mBytesBefore = written.bytes;
    mProgress.clippingsTotal = ClippingsInProjects(db);
    Report();
}

bool ExportReport::Stop(std::string& msg) {
    if (!mObserver || !mObserver->StopRequested()) return false;
    msg = "Export stopped";
    return true;
}

void ExportReport::ProjectStarted(const std::string& name) {
    if (!mObserver) return;
    ++mProgress.projectsDone;
    mProgress.project = name;
    Report();
}

void ExportReport::ClippingWritten() {
    if (!mObserver) return;
    ++mProgress.clippingsDone;
    Report();
}

void ExportReport::Report() {
    const auto written = writer::ChildFilesWritten();
    mProgress.filesWritten = written.files - mFilesBefore;
    mProgress.bytesWritten = written.bytes - mBytesBefore;
    mObserver->ExportProgressed(mProgress);
}
