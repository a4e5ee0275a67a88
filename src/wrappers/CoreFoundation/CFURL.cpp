/*
 * Builds URL wrappers from text, folder items and paths, and reads their parts. Every Create or
 * Copy result goes through Adopt, which hands its retain to the wrapper. The one Get result, the
 * base URL, is wrapped without ownership, so the wrapper takes a retain of its own. Each reader
 * first checks whether the wrapper holds nothing, and then gives empty text, -1 or a wrapper
 * holding nothing instead of passing null on.
 */
#include "wrappers/CoreFoundation/CFURL.h"

#include <climits>

#include "diagnostics/Debugging.h"
#include "wrappers/CoreFoundation/CFText.h"

namespace CoreFoundation {

namespace {

// CFURLCreateWithString returns null for text that is not a well-formed URL. The checked
// constructor lets that null through, so the wrapper then holds nothing.
CFURLRef NewURL(std::string_view text, CFURLRef base) {
    return CFURLCreateWithString(kCFAllocatorDefault, TemporaryString(text), base);
}

// The path's bytes go in with their length, so the string_view needs no terminator.
CFURLRef NewFileURL(std::string_view path, bool isFolder) {
    return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                   reinterpret_cast<const UInt8*>(path.data()),
                                                   static_cast<CFIndex>(path.size()), isFolder);
}

framework::Ref<CFURL> Adopt(CFURLRef url) { return framework::Ref<CFURL>::Make(url, true); }

framework::Ref<CFURL> FromStylePath(std::string_view path, CFURLPathStyle style, bool isFolder) {
    return Adopt(
        CFURLCreateWithFileSystemPath(kCFAllocatorDefault, TemporaryString(path), style, isFolder));
}

}  // namespace

CFURL::CFURL(std::string_view text) : CFURL(NewURL(text, nullptr), true) {}

CFURL::CFURL(std::string_view text, const CFURL& base)
    : CFURL(NewURL(text, base.URLReference()), true) {}

CFURL::CFURL(const framework::FolderItem& item)
    : CFURL(NewFileURL(item.NativePath(), item.IsFolder()), true) {}

framework::Ref<CFURL> CFURL::CreateFromFilesystemPath(std::string_view path, bool isFolder) {
    return Adopt(NewFileURL(path, isFolder));
}

framework::Ref<CFURL> CFURL::CreateFromPOSIXPath(std::string_view path, bool isFolder) {
    return FromStylePath(path, kCFURLPOSIXPathStyle, isFolder);
}

framework::Ref<CFURL> CFURL::CreateFromHFSPath(std::string_view path, bool isFolder) {
    return FromStylePath(path, kCFURLHFSPathStyle, isFolder);
}

CFTypeID CFURL::ClassTypeID() {
    // Fetched on the first call; later calls read the cached id.
    static const CFTypeID typeID = CFURLGetTypeID();
    return typeID;
}

framework::Ref<CFURL> CFURL::AbsoluteURL() const {
    return Adopt(*this == nullptr ? nullptr : CFURLCopyAbsoluteURL(URLReference()));
}

framework::Ref<CFURL> CFURL::AppendComponent(std::string_view component, bool isFolder) const {
    if (*this == nullptr) return Adopt(nullptr);
    return Adopt(CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, URLReference(),
                                                       TemporaryString(component), isFolder));
}

framework::Ref<CFURL> CFURL::BaseURL() const {
    CFURLRef base = *this == nullptr ? nullptr : CFURLGetBaseURL(URLReference());
    return framework::Ref<CFURL>::Make(base, false);
}

std::string CFURL::Part(CFStringRef (*copy)(CFURLRef)) const {
    return *this == nullptr ? std::string() : TakeText(copy(URLReference()));
}

std::string CFURL::HostName() const { return Part(CFURLCopyHostName); }
std::string CFURL::NetLocation() const { return Part(CFURLCopyNetLocation); }
std::string CFURL::Password() const { return Part(CFURLCopyPassword); }
std::string CFURL::Scheme() const { return Part(CFURLCopyScheme); }
std::string CFURL::UserName() const { return Part(CFURLCopyUserName); }

std::string CFURL::QueryString() const {
    return *this == nullptr ? std::string()
                            : TakeText(CFURLCopyQueryString(URLReference(), nullptr));
}

bool CFURL::IsDecomposable() const {
    return *this != nullptr && CFURLCanBeDecomposed(URLReference());
}

std::string CFURL::Path() const {
    if (*this == nullptr) return {};
    std::string buffer(PATH_MAX, '\0');
    if (!CFURLGetFileSystemRepresentation(URLReference(), true,
                                          reinterpret_cast<UInt8*>(buffer.data()),
                                          static_cast<CFIndex>(buffer.size()))) {
        return {};
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

// CFURLGetPortNumber itself gives -1 for a URL without a port.
int CFURL::Port() const { return *this == nullptr ? -1 : CFURLGetPortNumber(URLReference()); }

std::string CFURL::StringValue() const {
    // A wrapper holding nothing yields an AbsoluteURL holding nothing, whose RelativeURL is empty,
    // so no null reaches CFURLGetString.
    const framework::Ref<CFURL> absolute = AbsoluteURL();
    return absolute->RelativeURL();
}

std::string CFURL::RelativeURL() const {
    return *this == nullptr ? std::string() : TextOf(CFURLGetString(URLReference()));
}

framework::Ref<framework::FolderItem> CFURL::Item() const {
    // There are no file-system references here: the path is the one way to the item.
    const std::string path = Path();
    // An empty path, from a non-file URL or a failed conversion, skips the lookup, and the log
    // line then ends right after "for ".
    framework::Ref<framework::FolderItem> item =
        path.empty() ? nullptr : framework::GetFolderItem(path);
    if (item && item->Exists()) return item;
    Debugging::DebugLog("No FolderItem for " + path);
    return nullptr;
}

}  // namespace CoreFoundation
