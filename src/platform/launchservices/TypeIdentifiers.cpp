#include "platform/launchservices/TypeIdentifiers.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/framework/Text.h"
#include "platform/launchservices/DeclaredTypes.h"
#include "platform/launchservices/DynamicIdentifier.h"

namespace launchservices {
namespace {

constexpr std::string_view kDefaultConformance = "public.data";

// Everything a declared type conforms to, itself included, case-folded. The table is fixed
// for the run, so each answer about a declared type is one look into a short list instead
// of a walk over the tree. A type's parents are declared before it: their lists are ready.
const std::vector<std::string>& DeclaredConformance(const DeclaredType& type) {
    using Closures = std::unordered_map<const DeclaredType*, std::vector<std::string>>;
    static const Closures closures = [] {
        Closures map;
        for (const DeclaredType& declared : DeclaredTypes()) {
            std::vector<std::string> all{framework::FoldCase(declared.identifier)};
            for (std::string_view parent : declared.conformsTo)
                for (const std::string& folded : map.at(FindDeclaredType(parent)))
                    if (std::find(all.begin(), all.end(), folded) == all.end())
                        all.push_back(folded);
            map.emplace(&declared, std::move(all));
        }
        return map;
    }();
    return closures.at(&type);
}

}  // namespace

bool TypeConformsTo(std::string_view identifier, std::string_view conformsTo) {
    // A walk over the dynamic identifiers, which name what they conform to in themselves;
    // each is expanded once. A declared type ends its branch: its whole conformance is known.
    const std::string target = framework::FoldCase(conformsTo);
    std::set<std::string, framework::CaseInsensitiveLess> visited;
    std::vector<std::string> pending{std::string(identifier)};
    while (!pending.empty()) {
        std::string current = std::move(pending.back());
        pending.pop_back();
        if (const DeclaredType* declared = FindDeclaredType(current)) {
            const auto& all = DeclaredConformance(*declared);
            if (std::find(all.begin(), all.end(), target) != all.end()) return true;
            continue;
        }
        if (framework::FoldCase(current) == target) return true;
        if (!visited.insert(current).second) continue;
        if (auto dynamic = DecodeDynamicIdentifier(current))
            for (std::string& next : dynamic->conformsTo) pending.push_back(std::move(next));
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
