#pragma once
// Writing the index of an export folder: from the command line (`index FOLDER`, and `--index`
// after an export with -o), and from the window's File menu. Standard output gets one summary line
// unless quiet, standard error the failure; the result is the exit code, 0 written or 1 failed.

#include <string>

#include "archive/WriteIndex.h"

int IndexExportFolder(const std::string& folder, bool quiet);
// The same with `index`, the folder's index, which may have indexed projects meanwhile.
int IndexExportFolder(archive::IndexWriter& index, const std::string& folder, bool quiet);

// The File menu's "Index an Export Folder…": asks for an export folder, writes its index with
// progress and opens its index.html (IndexWithProgress.h).
void IndexChosenExportFolder();
