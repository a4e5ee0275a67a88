#pragma once
// The flow for scripts (-o FOLDER): open the store, export it into FOLDER, quit, asking
// nothing. FOLDER is made when it is missing, with the folders above it. With --index the
// export is followed by the index of FOLDER (shell/IndexExportFolder.h), whose failure is
// the run's.
//
// With --copyq the export is then imported into CopyQ (shell/CopyQImport.h), and the run
// fails before the export when CopyQ is missing or not running.
//
// Standard output gets one summary line after a successful export, unless quiet; standard
// error gets every failure, with the messages of the asking flow, and the stop report.
// Progress shows on the current user interface (the terminal). Exit codes: 0 exported, 1 the
// store is missing or cannot be opened, the folder cannot be made, or the export failed;
// 130 stopped.

#include "shell/CommandLine.h"

void ExportWithoutAsking(const CommandLine& commandLine);
