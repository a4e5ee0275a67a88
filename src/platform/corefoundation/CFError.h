#pragma once
// Errors: a domain, a code and a user-info dictionary.

#include "platform/corefoundation/CFBase.h"
#include "platform/corefoundation/CFDictionary.h"

typedef CFStringRef CFErrorDomain;
extern const CFErrorDomain kCFErrorDomainPOSIX;
extern const CFErrorDomain kCFErrorDomainOSStatus;
extern const CFErrorDomain kCFErrorDomainCocoa;
// User-info key of the text that CFErrorCopyDescription gives when present.
extern const CFStringRef kCFErrorLocalizedDescriptionKey;

CFTypeID CFErrorGetTypeID();
// userInfo may be null; it is copied.
CFErrorRef CFErrorCreate(CFAllocatorRef allocator, CFErrorDomain domain, CFIndex code,
                         CFDictionaryRef userInfo);
CFErrorDomain CFErrorGetDomain(CFErrorRef err);
CFIndex CFErrorGetCode(CFErrorRef err);
CFDictionaryRef CFErrorCopyUserInfo(CFErrorRef err);
// The localized description of the user info, else
// "The operation couldn't be completed. (<domain> error <code>.)".
CFStringRef CFErrorCopyDescription(CFErrorRef err);
