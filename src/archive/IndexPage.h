#pragma once
// The index's page, index.html: src/archive/page/index.html, built into the program.

#include <string_view>

namespace archive {

std::string_view IndexPage();

}  // namespace archive
