#pragma once
// The type-identifier service: conformance between identifiers, the preferred tag of a
// class for an identifier, and the preferred identifier for a tag. It answers from the
// declared types and from what dynamic identifiers carry in themselves. Identifiers are
// compared ignoring letter case.
//
// - An identifier conforms to itself, to what its declaration or its dynamic description
//   names, and to everything those conform to. An undeclared, non-dynamic identifier
//   conforms only to itself and has no tags.
// - The preferred tag of a class is the first tag of that class that the type carries.
// - The preferred identifier for a tag is the first declared type (in table order) that
//   carries the tag and conforms to the constraint, if one is given; when none does, it is
//   the dynamic identifier of the tag, conforming to the constraint or else to public.data.
// - An unknown tag class, or an empty tag, gives nothing.

#include <optional>
#include <string>
#include <string_view>

namespace launchservices {

bool TypeConformsTo(std::string_view identifier, std::string_view conformsTo);
std::optional<std::string> PreferredTag(std::string_view identifier, std::string_view tagClassName);
std::optional<std::string> PreferredIdentifierForTag(std::string_view tagClassName,
                                                     std::string_view tag,
                                                     std::optional<std::string_view> conformingTo);

}  // namespace launchservices
