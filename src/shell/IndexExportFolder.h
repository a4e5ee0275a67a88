#pragma once
// Writing the index of an export folder from the command line: `index FOLDER`, and `--index`
// after an export with -o. Standard output gets one summary line unless quiet, standard
// error the failure; the result is the exit code, 0 written or 1 failed.

#include <string>

int IndexExportFolder(const std::string& folder, bool quiet);
