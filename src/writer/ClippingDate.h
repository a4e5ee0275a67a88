#pragma once
// The date a clipping was taken, kept as the modification time of its clipping folder, so
// that a file manager sorts clippings by when they were taken.

#include <ctime>
#include <optional>
#include <string_view>

#include "platform/framework/Database.h"
#include "writer/ClippingFolder.h"

namespace writer {

// The moment that a stored date names: Core Data time, seconds since 2001-01-01 00:00 UTC,
// as text. Nothing for an empty text (a NULL), or one that is not a number in full or
// names no moment a file can carry.
std::optional<std::timespec> MomentOfStoredDate(std::string_view text);

// Gives every file written into the clipping's `folder`, and then the folder itself, the
// date of the clipping's row (its ZDATE) as modification time. A row without ZDATE, or
// without a date in it, leaves the times of writing. An entry that cannot take the time
// keeps its own; no byte of any file changes. The dates are a finishing step of the file work
// (writer/FileWork.h): set once the steps that fill the folder are done.
void SetClippingDate(const ClippingFolder& folder, const framework::RecordSet& row);

}  // namespace writer
