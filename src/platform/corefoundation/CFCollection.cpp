/*
 * Helpers shared by arrays and dictionaries: element descriptions, Core Foundation retain and
 * release callbacks, and the bracketed layout of collection descriptions.
 */
#include "platform/corefoundation/CFCollection.h"

#include <cstdio>

#include "platform/corefoundation/CFStringConvenience.h"

// Without a description callback, or for a null value, the address is printed; the copied
// description is released after conversion.
std::string CFElementCallBacks::Describe(const void* value) const {
    if (copyDescription && value) {
        CFStringRef text = copyDescription(value);
        std::string result = CFStringToUTF8(text);
        if (text) CFRelease(text);
        return result;
    }
    char address[32];
    std::snprintf(address, sizeof address, "<%p>", value);
    return address;
}

const void* CFCollectionRetain(CFAllocatorRef, const void* value) { return CFRetain(value); }

void CFCollectionRelease(CFAllocatorRef, const void* value) { CFRelease(value); }

// Example: '{', the line "a = 1;" and '}' give "{", a newline, "    a = 1;", a newline, then "}".
std::string CFCollectionDescription(char open, const std::vector<std::string>& lines, char close) {
    std::string text(1, open);
    text += '\n';
    for (const std::string& line : lines) text += "    " + line + "\n";
    return text + close;
}
