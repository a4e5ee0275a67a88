#pragma once
// The export walk's side of an ExportObserver: the figures it reports and the stop checks.
// Without an observer every call does nothing.

#include <cstdint>
#include <string>

#include "store/ExportObserver.h"
#include "writer/FileWork.h"

class ExportReport {
public:
    // Reports the start of a walk that will meet `clippingsTotal` clippings.
    ExportReport(ExportObserver* observer, std::int64_t clippingsTotal);

    // True when the observer asks to stop; `msg` then says the export was stopped.
    bool Stop(std::string& msg);
    // Called when nothing is being written: the file counts are read as they are. `folder`
    // is the name of the project's folder.
    void ProjectStarted(const std::string& name, const std::string& folder);
    // Reports each clipping that `work` has finished since the last call.
    void ClippingsWritten(writer::FileWork& work);
    // Called once the project started last is written whole; nothing when it was reported so.
    void ProjectWritten();

private:
    void Report(const writer::WrittenFiles& written);

    ExportObserver* mObserver;
    ExportProgress mProgress;
    std::string mProjectFolder;  // the project folder being written; empty once it is whole
    // The writer's count when the walk began: the figures are this export's own.
    writer::WrittenFiles mBefore;
};
