/*
 * Builds the JSON text of an object by recursion: ToString starts AppendTo at level 0 with the
 * object itself as the format, and each nested object is appended by its own AppendTo one level
 * deeper with that same format, so only the outermost settings count. Values are stored through
 * Set, which keeps first-set order, and every key and string goes through AppendString for
 * escaping.
 */
#include "platform/framework/JSONItem.h"

#include <algorithm>

namespace framework {
namespace {

constexpr char kEndOfLine = '\n';

// Merges the lambdas given to it into one callable, so that std::visit picks the overload matching
// the member's alternative.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

}  // namespace

void JSONItem::Value(std::string_view key, std::string_view text) { Set(key, std::string(text)); }

void JSONItem::Value(std::string_view key, std::int64_t number) { Set(key, number); }

void JSONItem::Value(std::string_view key, Ref<JSONItem> object) {
    // Checked before Set, so an empty reference neither adds nor replaces a member.
    if (!object) throw NilObjectException();
    Set(key, std::move(object));
}

void JSONItem::Set(std::string_view key, Member value) {
    // Linear search by exact key; a hit is replaced in place, so Value("a",1), Value("b","x"),
    // Value("a",2) writes {"a":2,"b":"x"}.
    const auto found = std::find_if(mMembers.begin(), mMembers.end(),
                                    [&](const auto& member) { return member.first == key; });
    if (found != mMembers.end())
        found->second = std::move(value);
    else
        mMembers.emplace_back(std::string(key), std::move(value));
}

std::string JSONItem::ToString() const {
    std::string out;
    AppendTo(out, 0, *this);
    return out;
}

void JSONItem::AppendTo(std::string& out, int level, const JSONItem& format) const {
    out += '{';
    if (mMembers.empty()) {
        out += '}';
        return;
    }
    // Starts a line only when not compact, and a negative IndentSpacing counts as 0. With spacing
    // 2, {"a":1} becomes "{", LF, two blanks, "a":1, LF, "}".
    const auto lineStart = [&](int depth) {
        if (format.Compact) return;
        out += kEndOfLine;
        out.append(static_cast<std::size_t>(std::max(0, format.IndentSpacing * depth)), ' ');
    };
    for (std::size_t i = 0; i < mMembers.size(); ++i) {
        const auto& [key, value] = mMembers[i];
        if (i > 0) out += ',';
        lineStart(level + 1);
        format.AppendString(out, key);
        out += ':';
        const auto appendValue = Overloaded{
            [&](const std::string& text) { format.AppendString(out, text); },
            [&](std::int64_t number) { out += std::to_string(number); },
            [&](const Ref<JSONItem>& object) { object->AppendTo(out, level + 1, format); },
        };
        std::visit(appendValue, value);
    }
    lineStart(level);
    out += '}';
}

void JSONItem::AppendString(std::string& out, std::string_view text) const {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '/': out += EscapeSlashes ? "\\/" : "/"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace framework
