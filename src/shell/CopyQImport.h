#pragma once
// Importing an export folder into the CopyQ that runs for the user, from the command line:
// `copyq FOLDER`, and the step after `-o FOLDER --copyq`.
//
// Progress shows on the current user interface (the terminal). Standard output gets the
// summary "Imported N clippings into M CopyQ tabs" unless quiet (after an export, with the
// number of project folders it left out); standard error gets the line saying that CopyQ's
// maxitems was raised, the count of clipping folders that could not be read, the import's
// notices (tabs CopyQ did not write to its disk, its notes plug-in missing), a stop
// ("Import stopped: nothing was imported into CopyQ") and every failure ("Import into CopyQ
// failed: ..."). Exit codes: 0 imported, 1 failed, 130 stopped.

#include <string>
#include <vector>

#include "shell/CommandLine.h"

// The `copyq FOLDER` flow; quits with its exit code.
void ImportIntoCopyQ(const CommandLine& commandLine);

// Before an export that an import follows: the failure message when CopyQ cannot take the
// import (not installed, not running), else "".
std::string CopyQUnavailable();

// After an export into `folder`: imports the project folders it wrote, `projectFolders`
// ("Work.snipset"), and gives the exit code. A failure says that the export stays where it
// is.
int ImportExport(const std::string& folder, const CommandLine& commandLine,
                 const std::vector<std::string>& projectFolders);
