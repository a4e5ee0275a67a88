#pragma once
// The text of a store key (a Z_PK column) as it is appended to a statement: the column's
// text turned into a number and written as a plain whole number ("-" only when negative).
// It is made by the program, so no text read from the store reaches a statement.

#include <string>
#include <string_view>

std::string KeyText(std::string_view storedKey);
