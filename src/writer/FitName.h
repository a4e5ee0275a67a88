#pragma once
// Names that the program makes from store text, fitted to the file system's limit on the
// length of a name in bytes. Only the part that comes from the store is ever shortened.

#include <cstddef>
#include <string>
#include <string_view>

namespace writer {

// `before`, `text` and `after` joined. When that is longer than `maxBytes`, `text` is cut
// at a character boundary (never inside a UTF-8 sequence) so that the whole fits; `before`
// and `after` always stay whole. A name that fits is returned unchanged.
std::string FitName(std::string_view before, std::string_view text, std::string_view after,
                    std::size_t maxBytes);

}  // namespace writer
