#pragma once
// URL wrappers, with file URLs to and from folder items.

#include <string>
#include <string_view>

#include "platform/corefoundation/CFURL.h"
#include "platform/framework/FolderItem.h"
#include "wrappers/CoreFoundation/CFType.h"

namespace CoreFoundation {

class CFURL : public CFType {
public:
    CFURL() = default;
    CFURL(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}
    // A URL parsed from the text; holds nothing when the text is not a well-formed URL.
    explicit CFURL(std::string_view text);
    // The same, relative to the base (which may hold nothing).
    CFURL(std::string_view text, const CFURL& base);
    // The file URL of the item.
    explicit CFURL(const framework::FolderItem& item);

    // File URLs for a path given as file-system bytes, in the POSIX or in the HFS style.
    static framework::Ref<CFURL> CreateFromFilesystemPath(std::string_view path, bool isFolder);
    static framework::Ref<CFURL> CreateFromPOSIXPath(std::string_view path, bool isFolder);
    static framework::Ref<CFURL> CreateFromHFSPath(std::string_view path, bool isFolder);

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }

    // Each gives a wrapper holding nothing, or an empty text, when there is no such URL or
    // part, and so does every one of them on a wrapper that holds nothing.
    framework::Ref<CFURL> AbsoluteURL() const;
    framework::Ref<CFURL> AppendComponent(std::string_view component, bool isFolder) const;
    framework::Ref<CFURL> BaseURL() const;
    std::string HostName() const;
    std::string NetLocation() const;
    std::string Password() const;
    // As written, escapes kept.
    std::string QueryString() const;
    std::string Scheme() const;
    std::string UserName() const;
    bool IsDecomposable() const;
    // The file-system path of a file URL on this machine, escapes decoded.
    std::string Path() const;
    // -1 when none is given.
    int Port() const;
    // The absolute URL's text.
    std::string StringValue() const;
    // The URL's own text, relative to its base.
    std::string RelativeURL() const;
    // The existing item that the URL's path names. When there is none it tells the debug
    // log "No FolderItem for " + the path and gives nothing.
    framework::Ref<framework::FolderItem> Item() const;

private:
    CFURLRef URLReference() const { return static_cast<CFURLRef>(Reference()); }
    std::string Part(CFStringRef (*copy)(CFURLRef)) const;
};

}  // namespace CoreFoundation
