#include "platform/corefoundation/CFData.h"

#include <string>

#include "platform/corefoundation/CFRuntime.h"

struct CFDataObject : CFRuntimeObject {
    CFDataObject(std::string content, bool isMutable)
        : CFRuntimeObject(CFDataGetTypeID()), bytes(std::move(content)), isMutable(isMutable) {}

    bool Equal(const CFRuntimeObject& other) const override {
        return bytes == static_cast<const CFDataObject&>(other).bytes;
    }
    CFHashCode Hash() const override { return std::hash<std::string>()(bytes); }
    std::string Describe() const override {
        static const char kDigits[] = "0123456789abcdef";
        std::string text = "<";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0 && i % 4 == 0) text += ' ';
            const auto byte = static_cast<unsigned char>(bytes[i]);
            text += kDigits[byte >> 4];
            text += kDigits[byte & 0xF];
        }
        return text + ">";
    }

    std::string bytes;
    const bool isMutable;
};

namespace {

using cfruntime::MutableObject;
using cfruntime::Object;

std::string Bytes(const UInt8* bytes, CFIndex length, const char* function) {
    if (length <= 0) return {};
    CFRuntimeRequire(bytes, function);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

}  // namespace

CFTypeID CFDataGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFData");
    return typeID;
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
    return new CFDataObject(Bytes(bytes, length, "CFDataCreate"), false);
}

CFDataRef CFDataCreateCopy(CFAllocatorRef, CFDataRef theData) {
    return new CFDataObject(Object(theData, "CFDataCreateCopy")->bytes, false);
}

CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex) { return new CFDataObject({}, true); }

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex, CFDataRef theData) {
    return new CFDataObject(Object(theData, "CFDataCreateMutableCopy")->bytes, true);
}

CFIndex CFDataGetLength(CFDataRef theData) {
    return static_cast<CFIndex>(Object(theData, "CFDataGetLength")->bytes.size());
}

const UInt8* CFDataGetBytePtr(CFDataRef theData) {
    const std::string& bytes = Object(theData, "CFDataGetBytePtr")->bytes;
    return bytes.empty() ? nullptr : reinterpret_cast<const UInt8*>(bytes.data());
}

UInt8* CFDataGetMutableBytePtr(CFMutableDataRef theData) {
    std::string& bytes = MutableObject(theData, "CFDataGetMutableBytePtr")->bytes;
    return bytes.empty() ? nullptr : reinterpret_cast<UInt8*>(bytes.data());
}

void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8* buffer) {
    const std::string& bytes = Object(theData, "CFDataGetBytes")->bytes;
    CFRuntimeRequireRange(range, static_cast<CFIndex>(bytes.size()), "CFDataGetBytes");
    if (range.length == 0) return;
    CFRuntimeRequire(buffer, "CFDataGetBytes");
    bytes.copy(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(range.length),
               static_cast<std::size_t>(range.location));
}

void CFDataSetLength(CFMutableDataRef theData, CFIndex length) {
    CFRuntimeRequireRange(length >= 0, "CFDataSetLength");
    MutableObject(theData, "CFDataSetLength")->bytes.resize(static_cast<std::size_t>(length));
}

void CFDataAppendBytes(CFMutableDataRef theData, const UInt8* bytes, CFIndex length) {
    MutableObject(theData, "CFDataAppendBytes")->bytes += Bytes(bytes, length, "CFDataAppendBytes");
}

void CFDataReplaceBytes(CFMutableDataRef theData, CFRange range, const UInt8* newBytes,
                        CFIndex newLength) {
    std::string& bytes = MutableObject(theData, "CFDataReplaceBytes")->bytes;
    CFRuntimeRequireRange(range, static_cast<CFIndex>(bytes.size()), "CFDataReplaceBytes");
    bytes.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length),
                  Bytes(newBytes, newLength, "CFDataReplaceBytes"));
}

void CFDataDeleteBytes(CFMutableDataRef theData, CFRange range) {
    CFDataReplaceBytes(theData, range, nullptr, 0);
}
