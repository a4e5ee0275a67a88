/*
 * Passes the export walk's events to an optional observer. Because the writer's file counts run
 * across the whole process, the count taken at construction is subtracted from each report.
 * ProjectStarted remembers the folder, which ProjectWritten hands over at most once.
 * ClippingsWritten drains the work's finished clippings and sends one report for each.
 */
#include "store/ExportReport.h"

ExportReport::ExportReport(ExportObserver* observer, std::int64_t clippingsTotal)
    : mObserver(observer) {
    if (!mObserver) return;
    mBefore = writer::ChildFilesWritten();
    mProgress.clippingsTotal = clippingsTotal;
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
    // If the walk began with the writer at 10 files and it now stands at 13, the report says 3.
    mProgress.filesWritten = written.files - mBefore.files;
    mProgress.bytesWritten = written.bytes - mBefore.bytes;
    mObserver->ExportProgressed(mProgress);
}
