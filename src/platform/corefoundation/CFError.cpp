/*
 * Implements error objects that hold a domain string, an integer code and a user-info dictionary,
 * all fixed at creation. CFErrorCreate copies the domain and the dictionary, or makes an empty
 * dictionary, so later changes by the caller do not reach the error; the destructor releases both
 * copies. The getters check the reference through cfruntime::Object. The two Copy functions return
 * new objects that the caller must release.
 */
#include "platform/corefoundation/CFError.h"

#include <string>

#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFStringConvenience.h"

// These constants are created once at static initialization and never released. CFErrorCreate
// copies the domain it is given into a new string, so a created error's domain is never the same
// pointer as these constants.
const CFErrorDomain kCFErrorDomainPOSIX = CFStringCreateWithUTF8("NSPOSIXErrorDomain");
const CFErrorDomain kCFErrorDomainOSStatus = CFStringCreateWithUTF8("NSOSStatusErrorDomain");
const CFErrorDomain kCFErrorDomainCocoa = CFStringCreateWithUTF8("NSCocoaErrorDomain");
const CFStringRef kCFErrorLocalizedDescriptionKey =
    CFStringCreateWithUTF8("NSLocalizedDescription");

struct CFErrorObject : CFRuntimeObject {
    // A null info becomes an empty dictionary with CF-type callbacks, so userInfo is never null
    // and later lookups on it need no null check.
    CFErrorObject(CFStringRef errorDomain, CFIndex errorCode, CFDictionaryRef info)
        : CFRuntimeObject(CFErrorGetTypeID()),
          domain(CFStringCreateCopy(kCFAllocatorDefault, errorDomain)),
          code(errorCode),
          userInfo(info ? CFDictionaryCreateCopy(kCFAllocatorDefault, info)
                        : CFDictionaryCreate(kCFAllocatorDefault, nullptr, nullptr, 0,
                                             &kCFTypeDictionaryKeyCallBacks,
                                             &kCFTypeDictionaryValueCallBacks)) {}
    ~CFErrorObject() override {
        CFRelease(domain);
        CFRelease(userInfo);
    }

    std::string Describe() const override {
        // For example, domain NSPOSIXErrorDomain with code 2 gives "Error
        // Domain=NSPOSIXErrorDomain Code=2"; the user info is left out.
        return "Error Domain=" + CFStringToUTF8(domain) + " Code=" + std::to_string(code);
    }

    const CFStringRef domain;
    const CFIndex code;
    const CFDictionaryRef userInfo;
};

namespace {

using cfruntime::Object;

}  // namespace

CFTypeID CFErrorGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFError");
    return typeID;
}

CFErrorRef CFErrorCreate(CFAllocatorRef, CFErrorDomain domain, CFIndex code,
                         CFDictionaryRef userInfo) {
    // Only the domain must be non-null; a null userInfo is accepted, and the allocator is ignored.
    CFRuntimeRequire(domain, "CFErrorCreate");
    return new CFErrorObject(domain, code, userInfo);
}

CFErrorDomain CFErrorGetDomain(CFErrorRef err) { return Object(err, "CFErrorGetDomain")->domain; }

CFIndex CFErrorGetCode(CFErrorRef err) { return Object(err, "CFErrorGetCode")->code; }

CFDictionaryRef CFErrorCopyUserInfo(CFErrorRef err) {
    return CFDictionaryCreateCopy(kCFAllocatorDefault,
                                  Object(err, "CFErrorCopyUserInfo")->userInfo);
}

CFStringRef CFErrorCopyDescription(CFErrorRef err) {
    const CFErrorObject* error = Object(err, "CFErrorCopyDescription");
    // The value is used only when it is a string; any other value under the key falls through to
    // the generic sentence.
    const void* text = CFDictionaryGetValue(error->userInfo, kCFErrorLocalizedDescriptionKey);
    if (text && CFGetTypeID(text) == CFStringGetTypeID()) {
        return CFStringCreateCopy(kCFAllocatorDefault, static_cast<CFStringRef>(text));
    }
    // For domain NSPOSIXErrorDomain and code 2 this gives "The operation couldn’t be completed.
    // (NSPOSIXErrorDomain error 2.)".
    return CFStringCreateWithUTF8("The operation couldn\u2019t be completed. (" +
                                  CFStringToUTF8(error->domain) + " error " +
                                  std::to_string(error->code) + ".)");
}
