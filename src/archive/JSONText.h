#pragma once
// JSON text for the index, written by hand for one reason: the same text goes into a page's
// <script>, so besides what JSON requires it escapes "<", ">", "&", U+2028 and U+2029 as
// \uXXXX. Nothing a clipping holds can then end the script or be read as markup.

#include <string>
#include <string_view>

namespace archive {

// Appends `text` (valid UTF-8) as a JSON string, quotes included.
void AppendJSONString(std::string& out, std::string_view text);

// Appends the escaped characters of `text` without quotes, so that a long text can be
// written in pieces. A piece must not end inside a UTF-8 sequence (see CharacterBoundary).
void AppendJSONCharacters(std::string& out, std::string_view text);

// The largest length <= `length` at which `text` can be cut without cutting a character.
std::size_t CharacterBoundary(std::string_view text, std::size_t length);

}  // namespace archive
