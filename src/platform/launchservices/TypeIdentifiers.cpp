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

// Everything each declared type conforms to, itself included, case-folded and keyed by its
// case-folded identifier. The table is fixed for the run, so each answer about a
// declared type is one look into a short list instead of a walk over the tree. A type's
// parents are declared before it: their lists are ready when it is added.
using Conformance = std::unordered_map<std::string, std::vector<std::string>>;

const Conformance& DeclaredConformance() {
    static const Conformance conformance = [] {
        Conformance map;
        for (const DeclaredType& declared : DeclaredTypes()) {
            std::vector<std::string> all{framework::FoldCase(declared.identifier)};
            for (std::string_view parent : declared.conformsTo)
                for (const std::string& folded : map.at(framework::FoldCase(parent)))
                    if (std::find(all.begin(), all.end(), folded) == all.end())
                        all.push_back(folded);
            std::string key = all.front();
            map.emplace(std::move(key), std::move(all));
        }
        return map;
    }();
    return conformance;
}

// A tag that a declared type carries.
struct Claim {
    std::string_view tag;
    const DeclaredType* type;
};

// Every tag of a class with its type, in table order and each type's own order, so that a
// lookup meets the claimants in the order in which they are tried.
const std::vector<Claim>& ClaimsOfClass(TagClass tagClass) {
    constexpr TagClass kClasses[] = {TagClass::FilenameExtension, TagClass::OSType,
                                     TagClass::MIMEType, TagClass::NSPboardType,
                                     TagClass::URLScheme};
    static const auto claims = [&kClasses] {
        std::unordered_map<TagClass, std::vector<Claim>> byClass;
        for (const DeclaredType& type : DeclaredTypes())
            for (const TagClass each : kClasses)
                for (std::string_view tag : type.TagsOfClass(each))
                    byClass[each].push_back({tag, &type});
        return byClass;
    }();
    static const std::vector<Claim> none;
    const auto found = claims.find(tagClass);
    return found == claims.end() ? none : found->second;
}

}  // namespace

bool TypeConformsTo(std::string_view identifier, std::string_view conformsTo) {
    // A walk over the dynamic identifiers, which name what they conform to in themselves;
    // each is expanded once. A declared type ends its branch: its whole conformance is known.
    const std::string target = framework::FoldCase(conformsTo);
    std::set<std::string> visited;  // case-folded
    std::vector<std::string> pending{std::string(identifier)};
    while (!pending.empty()) {
        std::string current = std::move(pending.back());
        pending.pop_back();
        const std::string folded = framework::FoldCase(current);
        if (const auto declared = DeclaredConformance().find(folded);
            declared != DeclaredConformance().end()) {
            const auto& all = declared->second;
            if (std::find(all.begin(), all.end(), target) != all.end()) return true;
            continue;
        }
        if (folded == target) return true;
        if (!visited.insert(folded).second) continue;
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
    for (const Claim& claim : ClaimsOfClass(*tagClass)) {
        if (!TagsEqual(*tagClass, claim.tag, tag)) continue;
        if (!conformingTo || TypeConformsTo(claim.type->identifier, *conformingTo))
            return std::string(claim.type->identifier);
    }
    DynamicType dynamic;
    dynamic.conformsTo.emplace_back(conformingTo.value_or(kDefaultConformance));
    dynamic.tags.emplace_back(*tagClass, tag);
    return EncodeDynamicIdentifier(dynamic);
}

}  // namespace launchservices
