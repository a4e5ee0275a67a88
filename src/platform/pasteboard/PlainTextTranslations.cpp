#include "platform/pasteboard/PlainTextTranslations.h"

#include <algorithm>
#include <array>
#include <memory>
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

// The first plain-text flavor written, with its type; nothing when there is none.
std::pair<const Flavor*, const PlainTextType*> SourceOf(const std::vector<Flavor>& written) {
    for (const Flavor& flavor : written) {
        if (const PlainTextType* plain = PlainTextTypeOf(flavor.type)) return {&flavor, plain};
    }
    return {nullptr, nullptr};
}

}  // namespace

std::vector<std::string_view> PlainTextTranslationTypes(const std::vector<Flavor>& written) {
    const auto [source, plain] = SourceOf(written);
    if (!source || !source->data) return {};
    // No text at all (an empty flavor, or a byte order mark alone) translates to nothing:
    // a translation would hold no more than a byte order mark. Every valid text has a
    // UTF-16 form, so its size says both whether the source is valid and whether it is empty.
    const std::optional<std::size_t> size =
        framework::ConvertedSize(*source->data, plain->source(), TextEncoding::UTF16LE());
    if (!size || *size == 0) return {};

    std::vector<std::string_view> types;
    for (const PlainTextType& candidate : kPlainTextTypes) {
        const bool isWritten = std::any_of(
            written.begin(), written.end(),
            [&](const Flavor& flavor) { return PlainTextTypeOf(flavor.type) == &candidate; });
        if (!isWritten) types.push_back(candidate.type);
    }
    return types;
}

Bytes TranslatePlainText(const std::vector<Flavor>& written, std::string_view type) {
    const auto [source, plain] = SourceOf(written);
    const PlainTextType* target = PlainTextTypeOf(type);
    std::string bytes(target->mark);
    // MacRoman stands "?" in for what it lacks; the other targets hold every character.
    framework::AppendConverted(bytes, *source->data, plain->source(), target->target(), '?');
    return std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace pbserver
