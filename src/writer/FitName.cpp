#include "writer/FitName.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace writer {

std::string FitName(std::string_view before, std::string_view text, std::string_view after,
                    std::size_t maxBytes) {
    const std::size_t fixed = before.size() + after.size();
    if (fixed + text.size() > maxBytes) {
        std::size_t keep = maxBytes > fixed ? maxBytes - fixed : 0;
        // Move the cut back to the start of the character it falls in.
        auto cut = static_cast<std::int32_t>(keep);
        U8_SET_CP_START(reinterpret_cast<const std::uint8_t*>(text.data()), 0, cut);
        text = text.substr(0, static_cast<std::size_t>(cut));
    }
    std::string name;
    name.reserve(fixed + text.size());
    name.append(before).append(text).append(after);
    return name;
}

}  // namespace writer
