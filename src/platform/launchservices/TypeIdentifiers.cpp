#include "platform/launchservices/TypeIdentifiers.h"

#include <set>
#include <vector>

#include "platform/framework/Text.h"
#include "platform/launchservices/DeclaredTypes.h"
#include "platform/launchservices/DynamicIdentifier.h"

namespace launchservices {
namespace {

constexpr std::string_view kDefaultConformance = "public.data";

std::vector<std::string> DirectConformance(std::string_view identifier) {
    if (const DeclaredType* declared = FindDeclaredType(identifier))
        return {declared->conformsTo.begin(), declared->conformsTo.end()};
    if (auto dynamic = DecodeDynamicIdentifier(identifier)) return std::move(dynamic->conformsTo);
    return {};
}

}  // namespace

bool TypeConformsTo(std::string_view identifier, std::string_view conformsTo) {
    // A walk over the conformance graph, which is a tree with shared ancestors
    // (public.text reaches public.item twice); each identifier is expanded once.
    std::set<std::string, framework::CaseInsensitiveLess> visited;
    std::vector<std::string> pending{std::string(identifier)};
    while (!pending.empty()) {
        std::string current = std::move(pending.back());
        pending.pop_back();
        if (framework::EqualsIgnoreCase(current, conformsTo)) return true;
        if (!visited.insert(current).second) continue;
        for (std::string& next : DirectConformance(current)) pending.push_back(std::move(next));
    }
    return false;
}

std::optional<std::string> PreferredTag(std::string_view identifier,
                                        std::string_view tagClassName) {
    const auto tagClass = TagClassNamed(tagClassName);
    if (!tagClass) return std::nullopt;
    if (const DeclaredType* declared = FindDeclaredType(identifier)) {
        const auto& tags = declared->TagsOfClass(*tagClass);
        if (tags.empty()) return std::nullopt;
        return std::string(tags.front());
    }
    if (const auto dynamic = DecodeDynamicIdentifier(identifier))
        for (const auto& [cls, tag] : dynamic->tags)
            if (cls == *tagClass) return tag;
    return std::nullopt;
}

std::optional<std::string> PreferredIdentifierForTag(std::string_view tagClassName,
                                                     std::string_view tag,
                                                     std::optional<std::string_view> conformingTo) {
    const auto tagClass = TagClassNamed(tagClassName);
    if (!tagClass || tag.empty()) return std::nullopt;
    for (const DeclaredType& type : DeclaredTypes()) {
        if (conformingTo && !TypeConformsTo(type.identifier, *conformingTo)) continue;
        for (std::string_view declaredTag : type.TagsOfClass(*tagClass))
            if (TagsEqual(*tagClass, declaredTag, tag)) return std::string(type.identifier);
    }
    DynamicType dynamic;
    dynamic.conformsTo.emplace_back(conformingTo.value_or(kDefaultConformance));
    dynamic.tags.emplace_back(*tagClass, tag);
    return EncodeDynamicIdentifier(dynamic);
}

}  // namespace launchservices
