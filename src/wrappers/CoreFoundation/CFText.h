#pragma once
// Text between the system's UTF-8 strings and string references, through the public
// string functions.

#include <optional>
#include <string>
#include <string_view>

#include "platform/corefoundation/CFString.h"

namespace CoreFoundation {

// A new string reference (one retain for the caller) holding the text; invalid UTF-8
// sequences become U+FFFD, so that there is always a string.
CFStringRef NewStringReference(std::string_view text);
// The text of a string reference as UTF-8; empty for null.
std::string TextOf(CFStringRef string);
// TextOf a string that a Copy function returned, which is then released.
std::string TakeText(CFStringRef copied);

// A string made for one call and released after it.
class TemporaryString {
public:
    explicit TemporaryString(std::string_view text) : mRef(NewStringReference(text)) {}
    ~TemporaryString() { CFRelease(mRef); }
    TemporaryString(const TemporaryString&) = delete;
    TemporaryString& operator=(const TemporaryString&) = delete;
    operator CFStringRef() const { return mRef; }

private:
    CFStringRef mRef;
};

}  // namespace CoreFoundation
