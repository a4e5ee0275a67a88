#pragma once
// Importing an export folder into the CopyQ that runs for the user, from the command line:
// `copyq FOLDER`, and the step after `-o FOLDER --copyq`.
//
// Progress shows on the current user interface (the terminal). Standard output gets the
// summary "Imported N clippings into M CopyQ tabs" unless quiet; standard error gets the
// line saying that CopyQ's maxitems was raised, the count of clipping folders that could not
// be read, and every failure ("Import into CopyQ failed: ..."). Exit codes: 0 imported, 1
// failed, 130 stopped.

#include <string>
#include <vector>

#include "shell/CommandLine.h"

// The `copyq FOLDER` flow; quits with its exit code.
void ImportIntoCopyQ(const CommandLine& commandLine);

// Before an export that an import follows: the failure message when CopyQ cannot take the
// import (not installed, not running), else "".
std::string CopyQUnavailable();

// After an export into `folder`: imports it and gives the exit code. A failure says that the
// export stays where it is.
int ImportExport(const std::string& folder, const CommandLine& commandLine,
                 const std::vector<std::string>& projectFolders);
