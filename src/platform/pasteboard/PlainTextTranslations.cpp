#include "platform/pasteboard/PlainTextTranslations.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/framework/Text.h"
#include "platform/framework/TextEncoding.h"

namespace pbserver {
namespace {

using framework::ConvertEncoding;
using framework::TextEncoding;

enum PlainText { kUTF8, kUTF16, kUTF16External, kMacRoman, kNotPlainText };

constexpr std::array<std::string_view, 4> kPlainTextTypes = {
    "public.utf8-plain-text", "public.utf16-plain-text", "public.utf16-external-plain-text",
    "com.apple.traditional-mac-plain-text"};

PlainText KindOf(std::string_view type) {
    for (std::size_t kind = 0; kind < kPlainTextTypes.size(); ++kind) {
        if (framework::EqualsIgnoreCase(type, kPlainTextTypes[kind])) {
            return static_cast<PlainText>(kind);
        }
    }
    return kNotPlainText;
}

// The text of a source flavor as UTF-8; nothing when its bytes are not valid.
std::optional<std::string> Decode(PlainText kind, std::string_view bytes) {
    switch (kind) {
        case kUTF8: return ConvertEncoding(bytes, TextEncoding::UTF8(), TextEncoding::UTF8());
        case kUTF16: return ConvertEncoding(bytes, TextEncoding::UTF16LE(), TextEncoding::UTF8());
        case kUTF16External:
            // The byte order mark says the order (big-endian without one) and is not text.
            return ConvertEncoding(bytes, TextEncoding::UTF16(), TextEncoding::UTF8());
        case kMacRoman:
            return ConvertEncoding(bytes, TextEncoding::MacRoman(), TextEncoding::UTF8());
        case kNotPlainText: break;
    }
    return std::nullopt;
}

// UTF-8 text in the bytes of a target type. Every character has a UTF-16 form, and
// MacRoman stands "?" in for what it lacks, so this always succeeds on valid text.
std::string Encode(PlainText kind, const std::string& text) {
    switch (kind) {
        case kUTF16:
            return ConvertEncoding(text, TextEncoding::UTF8(), TextEncoding::UTF16LE())
                .value_or(std::string());
        case kUTF16External:
            return "\xFF\xFE" + ConvertEncoding(text, TextEncoding::UTF8(), TextEncoding::UTF16LE())
                                    .value_or(std::string());
        case kMacRoman:
            return ConvertEncoding(text, TextEncoding::UTF8(), TextEncoding::MacRoman(), '?')
                .value_or(std::string());
        case kUTF8:
        case kNotPlainText: break;
    }
    return text;
}

}  // namespace

std::vector<Flavor> PlainTextTranslations(const std::vector<Flavor>& written) {
    std::array<bool, kPlainTextTypes.size()> present{};
    const Flavor* source = nullptr;
    for (const Flavor& flavor : written) {
        const PlainText kind = KindOf(flavor.type);
        if (kind == kNotPlainText) continue;
        present[kind] = true;
        if (!source) source = &flavor;
    }
    if (!source || !source->data) return {};
    const std::optional<std::string> text = Decode(KindOf(source->type), *source->data);
    // No text at all (an empty flavor, or a byte order mark alone) translates to nothing:
    // a translation would hold no more than a byte order mark.
    if (!text || text->empty()) return {};

    std::vector<Flavor> translations;
    for (std::size_t kind = 0; kind < kPlainTextTypes.size(); ++kind) {
        if (present[kind]) continue;
        translations.push_back(
            Flavor{std::string(kPlainTextTypes[kind]),
                   std::make_shared<const std::string>(Encode(static_cast<PlainText>(kind), *text)),
                   kFlavorSystemTranslated,
                   {}});
    }
    return translations;
}

}  // namespace pbserver
