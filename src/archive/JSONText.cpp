/*
 * Escapes text as JSON string content that can also sit inside a script element. Runs of bytes
 * that need no escape are copied in one append each. CharacterBoundary finds cut points that fall
 * between UTF-8 sequences, so a long text can be escaped in pieces.
 */
#include "archive/JSONText.h"

#include <cstdio>

namespace archive {

void AppendJSONCharacters(std::string& out, std::string_view text) {
    std::size_t plain = 0;  // start of the bytes not yet appended
    // Copies the plain run before `at`, appends the replacement, then skips `length` source bytes.
    const auto escape = [&](std::size_t at, std::size_t length, const char* replacement) {
        out.append(text, plain, at - plain);
        out += replacement;
        plain = at + length;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': escape(i, 1, "\\\""); break;
            case '\\': escape(i, 1, "\\\\"); break;
            case '\n': escape(i, 1, "\\n"); break;
            case '\r': escape(i, 1, "\\r"); break;
            case '\t': escape(i, 1, "\\t"); break;
            case '<': escape(i, 1, "\\u003c"); break;
            case '>': escape(i, 1, "\\u003e"); break;
            case '&': escape(i, 1, "\\u0026"); break;
            // Only E2 80 A8 and E2 80 A9 are replaced; any other sequence starting with 0xE2 is
            // copied unchanged.
            case 0xE2:
                // U+2028 and U+2029 end a line in JavaScript source.
                if (text.substr(i, 2) == "\xE2\x80" && i + 2 < text.size() &&
                    (text[i + 2] == '\xA8' || text[i + 2] == '\xA9'))
                    escape(i, 3, text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
                break;
            default:
                if (c < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", c);
                    escape(i, 1, code);
                }
        }
    }
    out.append(text, plain);
}

void AppendJSONString(std::string& out, std::string_view text) {
    out += '"';
    AppendJSONCharacters(out, text);
    out += '"';
}

// Steps back over continuation bytes (10xxxxxx): for "aé" (61 C3 A9) and length 2, text[2] is A9,
// so the result is 1.
std::size_t CharacterBoundary(std::string_view text, std::size_t length) {
    if (length >= text.size()) return text.size();
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

}  // namespace archive
