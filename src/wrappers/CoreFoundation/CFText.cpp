#include "wrappers/CoreFoundation/CFText.h"

#include <array>

#include "platform/framework/Text.h"
#include "platform/framework/TextEncoding.h"

namespace CoreFoundation {

CFStringRef NewStringReference(std::string_view text) {
    // ASCII, the common case, is valid as it is and needs no copy to make it so.
    std::string valid;
    if (!framework::IsASCII(text)) text = valid = framework::SanitizeUTF8(text);
    return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(text.data()),
                                   static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

std::string TextOf(CFStringRef string) {
    if (string == nullptr) return {};
    const CFIndex length = CFStringGetLength(string);
    const ::CFRange whole = ::CFRangeMake(0, length);
    // A short string, as type names and identifiers are, converts once into a buffer that
    // surely holds it; a longer one is measured first, so that only its text is allocated.
    constexpr CFIndex kBufferSize = 256;
    if (CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8) <= kBufferSize) {
        std::array<UInt8, kBufferSize> buffer;
        CFIndex used = 0;
        CFStringGetBytes(string, whole, kCFStringEncodingUTF8, '?', false, buffer.data(),
                         kBufferSize, &used);
        return std::string(reinterpret_cast<const char*>(buffer.data()),
                           static_cast<std::size_t>(used));
    }
    CFIndex size = 0;
    CFStringGetBytes(string, whole, kCFStringEncodingUTF8, '?', false, nullptr, 0, &size);
    std::string text(static_cast<std::size_t>(size), '\0');
    CFStringGetBytes(string, whole, kCFStringEncodingUTF8, '?', false,
                     reinterpret_cast<UInt8*>(text.data()), size, &size);
    return text;
}

std::string TakeText(CFStringRef copied) {
    std::string text = TextOf(copied);
    if (copied) CFRelease(copied);
    return text;
}

}  // namespace CoreFoundation
