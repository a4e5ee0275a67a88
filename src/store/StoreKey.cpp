#include "store/StoreKey.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/framework/RuntimeException.h"

std::int64_t StoreKey(const framework::DatabaseField& key) {
    switch (key.Type()) {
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
    throw framework::TypeMismatchException("A store key is not a whole number");
}
