/*
 * Byte buffers are CFDataObject, which holds either a shared immutable buffer or an owned string,
 * and Bytes() views whichever one the object uses. CFDataCreate, CFDataCreateCopy and
 * CFDataCreateWithSharedBytes build immutable objects over a shared buffer, while the mutable
 * creators copy bytes into `own`. An immutable copy of immutable data shares the source buffer,
 * and CFDataCopySharedBytes hands that buffer out; mutable bytes are copied into a fresh one.
 * Mutators reach `own` through cfruntime::MutableObject.
 */
#include "platform/corefoundation/CFData.h"

#include <string>
#include <string_view>

#include "platform/corefoundation/CFRuntime.h"

// Immutable data shares its bytes: they never change, so every holder of the buffer sees
// the same bytes a copy would hold. Mutable data keeps bytes of its own, so that a change
// never reaches another holder.
struct CFDataObject : CFRuntimeObject {
    explicit CFDataObject(CFDataBytes content)
        : CFRuntimeObject(CFDataGetTypeID()), shared(std::move(content)), isMutable(false) {}
    explicit CFDataObject(std::string content)
        : CFRuntimeObject(CFDataGetTypeID()), own(std::move(content)), isMutable(true) {}

    // Only the member that isMutable selects holds the bytes; the other is left empty or null.
    std::string_view Bytes() const {
        if (isMutable) return own;
        return *shared;
    }

    // Compares bytes only, so mutable and immutable data with the same bytes are equal; Hash
    // hashes the same view, so equal objects hash alike.
    bool Equal(const CFRuntimeObject& other) const override {
        return Bytes() == static_cast<const CFDataObject&>(other).Bytes();
    }
    CFHashCode Hash() const override { return std::hash<std::string_view>()(Bytes()); }
    // Lower-case hex, two digits per byte, with a blank after every four bytes: bytes 01 ab 00 ff
    // 10 give <01ab00ff 10>.
    std::string Describe() const override {
        static const char kDigits[] = "0123456789abcdef";
        const std::string_view bytes = Bytes();
        std::string text = "<";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (i > 0 && i % 4 == 0) text += ' ';
            const auto byte = static_cast<unsigned char>(bytes[i]);
            text += kDigits[byte >> 4];
            text += kDigits[byte & 0xF];
        }
        return text + ">";
    }

    // The bytes of immutable data (never null), and those of mutable data.
    const CFDataBytes shared;
    std::string own;
    const bool isMutable;
};

namespace {

using cfruntime::MutableObject;
using cfruntime::Object;

// A zero or negative length gives empty bytes without looking at the pointer, so a null pointer is
// accepted then; otherwise the pointer is required.
std::string Bytes(const UInt8* bytes, CFIndex length, const char* function) {
    if (length <= 0) return {};
    CFRuntimeRequire(bytes, function);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

CFDataBytes NewShared(std::string bytes) {
    return std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace

CFTypeID CFDataGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFData");
    return typeID;
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
    return new CFDataObject(NewShared(Bytes(bytes, length, "CFDataCreate")));
}

CFDataRef CFDataCreateCopy(CFAllocatorRef, CFDataRef theData) {
    // Shares the source buffer when the source is immutable; mutable bytes are copied into a new
    // buffer by CFDataCopySharedBytes.
    return new CFDataObject(CFDataCopySharedBytes(theData));
}

CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex) {
    // The capacity is ignored; the string grows as needed.
    return new CFDataObject(std::string());
}

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex, CFDataRef theData) {
    return new CFDataObject(std::string(Object(theData, "CFDataCreateMutableCopy")->Bytes()));
}

CFDataRef CFDataCreateWithSharedBytes(CFDataBytes bytes) {
    // Null becomes a fresh empty buffer, so `shared` is never null.
    return new CFDataObject(bytes ? std::move(bytes) : NewShared({}));
}

CFDataBytes CFDataCopySharedBytes(CFDataRef theData) {
    const CFDataObject* data = Object(theData, "CFDataCopySharedBytes");
    return data->isMutable ? NewShared(data->own) : data->shared;
}

CFIndex CFDataGetLength(CFDataRef theData) {
    return static_cast<CFIndex>(Object(theData, "CFDataGetLength")->Bytes().size());
}

const UInt8* CFDataGetBytePtr(CFDataRef theData) {
    const std::string_view bytes = Object(theData, "CFDataGetBytePtr")->Bytes();
    // An empty string still has a non-null data(), so emptiness is tested explicitly to return
    // null.
    return bytes.empty() ? nullptr : reinterpret_cast<const UInt8*>(bytes.data());
}

UInt8* CFDataGetMutableBytePtr(CFMutableDataRef theData) {
    std::string& bytes = MutableObject(theData, "CFDataGetMutableBytePtr")->own;
    return bytes.empty() ? nullptr : reinterpret_cast<UInt8*>(bytes.data());
}

void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8* buffer) {
    const std::string_view bytes = Object(theData, "CFDataGetBytes")->Bytes();
    // The range is checked before the zero-length shortcut, and the buffer is required only when
    // bytes are copied.
    CFRuntimeRequireRange(range, static_cast<CFIndex>(bytes.size()), "CFDataGetBytes");
    if (range.length == 0) return;
    CFRuntimeRequire(buffer, "CFDataGetBytes");
    bytes.copy(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(range.length),
               static_cast<std::size_t>(range.location));
}

void CFDataSetLength(CFMutableDataRef theData, CFIndex length) {
    // Negative lengths fail; growing pads with zero bytes, and shrinking drops the tail.
    CFRuntimeRequireRange(length >= 0, "CFDataSetLength");
    MutableObject(theData, "CFDataSetLength")->own.resize(static_cast<std::size_t>(length));
}

void CFDataAppendBytes(CFMutableDataRef theData, const UInt8* bytes, CFIndex length) {
    MutableObject(theData, "CFDataAppendBytes")->own += Bytes(bytes, length, "CFDataAppendBytes");
}

void CFDataReplaceBytes(CFMutableDataRef theData, CFRange range, const UInt8* newBytes,
                        CFIndex newLength) {
    std::string& bytes = MutableObject(theData, "CFDataReplaceBytes")->own;
    // Example: "abcdef" with range {1, 2} and new bytes "XYZ" becomes "aXYZdef"; the range must
    // lie within the current length.
    CFRuntimeRequireRange(range, static_cast<CFIndex>(bytes.size()), "CFDataReplaceBytes");
    bytes.replace(static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length),
                  Bytes(newBytes, newLength, "CFDataReplaceBytes"));
}

void CFDataDeleteBytes(CFMutableDataRef theData, CFRange range) {
    // Deleting replaces the range with no bytes.
    CFDataReplaceBytes(theData, range, nullptr, 0);
}
