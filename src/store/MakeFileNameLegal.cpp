#include "store/MakeFileNameLegal.h"

#include <string>

#include "platform/framework/TextEncoding.h"

namespace {

// The longest name a Mac volume takes, in UTF-16 code units (510 bytes).
constexpr std::size_t kMaxNameUnits = 255;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

std::u16string ToUTF16(std::string_view text) {
    // Text that is not valid UTF-8 is read with U+FFFD for each bad sequence.
    const auto bytes =
        framework::ConvertEncoding(framework::SanitizeUTF8(text), framework::TextEncoding::UTF8(),
                                   framework::TextEncoding::UTF16LE());
    return framework::UTF16UnitsFromBytes(bytes.value_or(std::string()), false);
}

std::string ToUTF8(const std::u16string& units) {
    return framework::ConvertEncoding(framework::UTF16BytesFromUnits(units, false),
                                      framework::TextEncoding::UTF16LE(),
                                      framework::TextEncoding::UTF8())
        .value_or(std::string());
}

}  // namespace

namespace store {

std::string MakeFileNameLegal(std::string_view name) {
    std::u16string units = ToUTF16(name);
    if (units.size() > kMaxNameUnits) {
        // The cut comes before the replacements and never leaves half of a surrogate pair.
        units.resize(kMaxNameUnits);
        if (IsHighSurrogate(units.back())) units.pop_back();
    }
    if (!units.empty() && units.front() == u'.') units.front() = u'\u2022';  // BULLET
    for (char16_t& unit : units) {
        if (unit == u':')
            unit = u'\u2236';  // RATIO
        else if (unit == u'/')
            unit = u'-';
    }
    return ToUTF8(units);
}

}  // namespace store
