#include "store/StoreKey.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// What a key that is no whole number holds, as SQLite names its storage classes.
const char* Held(framework::FieldType type) {
    switch (type) {
        case framework::FieldType::Null: return "NULL";
        case framework::FieldType::Real: return "a real number";
        case framework::FieldType::Text: return "text";
        default: return "a blob";
    }
}

}  // namespace

std::int64_t StoreKey(const framework::DatabaseField& key, std::string_view table) {
    const framework::FieldType type = key.Type();
    switch (type) {
        case framework::FieldType::Integer: return key.IntegerValue();
        case framework::FieldType::Real: {
            // -2^63 and 2^63 are exact as doubles; the range is the one int64_t holds.
            const double value = key.DoubleValue();
            if (value == std::trunc(value) && value >= -0x1p63 && value < 0x1p63)
                return static_cast<std::int64_t>(value);
            break;
        }
        case framework::FieldType::Text: {
            // An optional "-" and digits, nothing else; out of range is refused too.
            const std::string text = key.StringValue();
            std::int64_t value = 0;
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), value);
            if (!text.empty() && error == std::errc() && end == text.data() + text.size())
                return value;
            break;
        }
        default: break;
    }
    throw StoreKeyException("The store is damaged: a key (Z_PK) in " + std::string(table) +
                            " is not a whole number but " + Held(type));
}
