#include "platform/pasteboard/PlainTextTranslations.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/framework/Text.h"
#include "platform/framework/TextEncoding.h"

namespace pbserver {
namespace {

using framework::TextEncoding;

struct PlainTextType {
    std::string_view type;
    const TextEncoding& (*source)();  // how the type's bytes are read
    const TextEncoding& (*target)();  // and written, after `mark`
    std::string_view mark;
};

const std::array<PlainTextType, 4> kPlainTextTypes = {{
    {"public.utf8-plain-text", &TextEncoding::UTF8, &TextEncoding::UTF8, ""},
    {"public.utf16-plain-text", &TextEncoding::UTF16LE, &TextEncoding::UTF16LE, ""},
    {"public.utf16-external-plain-text", &TextEncoding::UTF16, &TextEncoding::UTF16LE, "\xFF\xFE"},
    {"com.apple.traditional-mac-plain-text", &TextEncoding::MacRoman, &TextEncoding::MacRoman, ""},
}};

const PlainTextType* PlainTextTypeOf(std::string_view type) {
    const auto found = std::find_if(
        kPlainTextTypes.begin(), kPlainTextTypes.end(),
        [&](const auto& plain) { return framework::EqualsIgnoreCase(type, plain.type); });
    return found == kPlainTextTypes.end() ? nullptr : &*found;
}

// The plain-text flavors of an item: the first one written, which translations are made
// from, and which of the types it holds. Read in one pass: comparing types costs more than
// anything else in a listing.
struct PlainTextFlavors {
    const Flavor* source = nullptr;
    const PlainTextType* sourceType = nullptr;
    std::array<bool, kPlainTextTypes.size()> written{};

    explicit PlainTextFlavors(const std::vector<Flavor>& flavors) {
        for (const Flavor& flavor : flavors) {
            const PlainTextType* plain = PlainTextTypeOf(flavor.type);
            if (!plain) continue;
            written[static_cast<std::size_t>(plain - kPlainTextTypes.data())] = true;
            if (!source) {
                source = &flavor;
                sourceType = plain;
            }
        }
    }
};

}  // namespace

std::vector<std::string_view> PlainTextTranslationTypes(const std::vector<Flavor>& written) {
    const PlainTextFlavors plain(written);
    if (!plain.source || !plain.source->data) return {};
    // No text at all (an empty flavor, or a byte order mark alone) translates to nothing:
    // a translation would hold no more than a byte order mark. Every valid text has a
    // UTF-16 form, so its size says both whether the source is valid and whether it is empty.
    const std::optional<std::size_t> size = framework::ConvertedSize(
        *plain.source->data, plain.sourceType->source(), TextEncoding::UTF16LE());
    if (!size || *size == 0) return {};

    std::vector<std::string_view> types;
    for (std::size_t kind = 0; kind < kPlainTextTypes.size(); ++kind) {
        if (!plain.written[kind]) types.push_back(kPlainTextTypes[kind].type);
    }
    return types;
}

Bytes TranslatePlainText(const std::vector<Flavor>& written, std::string_view type) {
    const PlainTextFlavors plain(written);
    const PlainTextType* target = PlainTextTypeOf(type);
    std::string bytes(target->mark);
    // MacRoman stands "?" in for what it lacks; the other targets hold every character.
    framework::AppendConverted(bytes, *plain.source->data, plain.sourceType->source(),
                               target->target(), '?');
    return std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace pbserver
