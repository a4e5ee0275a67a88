#pragma once
// The framework's JSON object type: an object whose members keep the order in which they
// were first set. Setting a key again replaces its value in place. Keys are compared byte
// for byte (JSON keys are case-sensitive), unlike the framework's other keyed collections.
//
// Values are strings (UTF-8), whole numbers and nested objects. A nested object is held by
// reference, as the framework's objects are: changing it later changes what is written.
//
// ToString follows three settings:
// - Compact (default true): everything on one line, no blanks. When false, one member per
//   line, each line indented by IndentSpacing blanks per nesting level, lines ended by LF
//   (the platform's end of line), and no line end after the outermost closing brace. An
//   object without members is written "{}" either way.
// - IndentSpacing (default 2).
// - EscapeSlashes (default false): write "/" as "\/".
// Strings are written with \\ \" \b \f \n \r \t (and \/ when asked), every other character
// below U+0020 as \u and four lower-case hexadecimal digits, and everything else, U+007F
// and all beyond ASCII included, as its bytes unchanged.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/framework/Ref.h"

namespace framework {

class JSONItem {
public:
    bool Compact = true;
    int IndentSpacing = 2;
    bool EscapeSlashes = false;

    void Value(std::string_view key, std::string_view text);
    void Value(std::string_view key, std::int64_t number);
    // Raises NilObjectException for an empty reference.
    void Value(std::string_view key, Ref<JSONItem> object);

    int Count() const noexcept { return static_cast<int>(mMembers.size()); }

    // The object as JSON text; nested objects are written with this object's settings.
    std::string ToString() const;

private:
    using Member = std::variant<std::string, std::int64_t, Ref<JSONItem>>;

    void Set(std::string_view key, Member value);
    // `format` is the outermost object, whose settings apply to the whole text.
    void AppendTo(std::string& out, int level, const JSONItem& format) const;
    void AppendString(std::string& out, std::string_view text) const;

    std::vector<std::pair<std::string, Member>> mMembers;
};

}  // namespace framework
