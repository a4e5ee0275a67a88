#pragma once
// The index of an export folder written from the window: its progress shows in a dialog whose
// Cancel stops it, and its page is then opened in the user's browser. Whatever goes wrong is
// told in a message box, so the caller goes on either way.

#include <optional>
#include <string>
#include <vector>

// Writes (or rewrites) the index of the export folder `folder`: of every project folder in
// it, or of those named in `projectFolders` alone (the ones an export wrote). Cancel, or a
// stop signal, stops it, and then no file of the index is written. Whether it was written.
bool WriteIndexWithProgress(
    const std::string& folder,
    const std::optional<std::vector<std::string>>& projectFolders = std::nullopt);

// Opens `folder`'s index.html with the desktop's default application (the browser).
void OpenIndexPage(const std::string& folder);
