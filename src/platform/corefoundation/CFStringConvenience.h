#pragma once
// C++ conveniences over CFString for the platform layer: UTF-8 text in and out.

#include <string>
#include <string_view>

#include "platform/corefoundation/CFString.h"

// A new string (one retain for the caller) holding the text exactly, NUL characters
// included. Invalid UTF-8 sequences become U+FFFD.
CFStringRef CFStringCreateWithUTF8(std::string_view text);
// The text as UTF-8, NUL characters included; an unpaired surrogate becomes U+FFFD.
// Empty for null.
std::string CFStringToUTF8(CFStringRef string);
