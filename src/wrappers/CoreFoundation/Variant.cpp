/*
 * Turns whichever kind of value the variant holds into text by visiting it with one overload for
 * each alternative.
 */
#include "wrappers/CoreFoundation/Variant.h"

#include <cstdio>

namespace CoreFoundation {

std::string Variant::StringValue() const {
    struct Text {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(const framework::MemoryBlock& block) const {
            return std::string(block.Bytes());
        }
        std::string operator()(const List&) const {
            throw framework::TypeMismatchException("A list has no text value.");
        }
        // Booleans give capitalized words, not "1" or "0".
        std::string operator()(bool value) const { return value ? "True" : "False"; }
        std::string operator()(std::int64_t value) const { return std::to_string(value); }
        // Fifteen significant digits, in the shorter of fixed or exponent form: 0.1 gives "0.1"
        // and 1e20 gives "1e+20".
        std::string operator()(double value) const {
            char text[32];
            std::snprintf(text, sizeof text, "%.15g", value);
            return text;
        }
    };
    return std::visit(Text{}, mValue);
}

}  // namespace CoreFoundation
