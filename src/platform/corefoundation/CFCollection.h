#pragma once
// What arrays and dictionaries share: retaining, releasing, comparing and describing
// their elements through callbacks, and the layout of their descriptions.

#include <string>
#include <vector>

#include "platform/corefoundation/CFRuntime.h"

// The callbacks of one kind of element. Null functions keep plain pointers, compared by
// address and described by address.
struct CFElementCallBacks {
    const void* (*retain)(CFAllocatorRef, const void*) = nullptr;
    void (*release)(CFAllocatorRef, const void*) = nullptr;
    CFStringRef (*copyDescription)(const void*) = nullptr;
    Boolean (*equal)(const void*, const void*) = nullptr;
    CFHashCode (*hash)(const void*) = nullptr;

    const void* Retain(const void* value) const { return retain ? retain(nullptr, value) : value; }
    void Release(const void* value) const {
        if (release) release(nullptr, value);
    }
    bool Equal(const void* a, const void* b) const {
        return a == b || (equal && a && b && equal(a, b));
    }
    CFHashCode Hash(const void* value) const {
        return hash ? hash(value) : reinterpret_cast<CFHashCode>(value);
    }
    std::string Describe(const void* value) const;
};

// The callbacks for Core Foundation objects, as the kCFType... callback structures give.
const void* CFCollectionRetain(CFAllocatorRef, const void* value);
void CFCollectionRelease(CFAllocatorRef, const void* value);

// "(" or "{", then each line on its own line indented by four blanks, then ")" or "}".
std::string CFCollectionDescription(char open, const std::vector<std::string>& lines, char close);
