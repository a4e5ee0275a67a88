#pragma once
// Bundle wrappers: the application's bundle, bundles by identifier and the constants and
// URLs they offer.

#include <string>
#include <string_view>
#include <vector>

#include "platform/corefoundation/CFBundle.h"
#include "wrappers/CoreFoundation/CFDictionary.h"
#include "wrappers/CoreFoundation/CFType.h"
#include "wrappers/CoreFoundation/CFURL.h"

namespace CoreFoundation {

class CFBundle : public CFType {
public:
    CFBundle() = default;
    CFBundle(CFTypeRef ref, bool hasOwnership) : CFType(ref, hasOwnership, ClassTypeID()) {}

    // The application's own bundle.
    static framework::Ref<CFBundle> Application();
    // The loaded bundle with the identifier, not owned beforehand; a wrapper that holds
    // nothing when there is none.
    static framework::Ref<CFBundle> NewCFBundleFromID(std::string_view identifier);
    static framework::Ref<CFBundle> NewCFBundleFromURL(const CFURL& url);
    // The bundles in a folder whose names end in "." + type (every bundle for an empty type).
    static std::vector<framework::Ref<CFBundle>> NewCFBundlesFromFolder(const CFURL& folder,
                                                                        std::string_view type);
    // A URL wrapper that adopts a URL reference returned by a Copy function.
    static framework::Ref<CFURL> MakeCFURL(CFURLRef url);

    static CFTypeID ClassTypeID();
    CFTypeID ClassID() const override { return ClassTypeID(); }

    // The address of the exported data symbol, or null.
    void* DataPointerNotRetained(std::string_view symbolName) const;
    // The string constant stored at the exported symbol, with one retain that the caller
    // gives back; null when the wrapper holds nothing or the bundle does not export it.
    CFStringRef StringPointerRetained(std::string_view symbolName) const;
    void* FunctionPointerForName(std::string_view functionName) const;
    bool Load() const;
    std::string Identifier() const;
    framework::Ref<CFDictionary> InfoDictionary() const;
    // The value under the key, wrapped by its type; nothing when absent.
    framework::Ref<CFType> InfoDictionaryValue(std::string_view key) const;

    framework::Ref<CFURL> ExecutableFile() const;
    framework::Ref<CFURL> FrameworksDirectory() const;
    framework::Ref<CFURL> ResourcesDirectory() const;
    framework::Ref<CFURL> SupportFilesDirectory() const;
    framework::Ref<CFURL> URL() const;
    // The resource file name.type inside the folder of the resources (an empty type or
    // folder is left out).
    framework::Ref<CFURL> Resource(std::string_view name, std::string_view type,
                                   std::string_view folder) const;

private:
    CFBundleRef BundleReference() const {
        return const_cast<CFBundleRef>(static_cast<const CFBundleObject*>(Reference()));
    }
    framework::Ref<CFURL> CopiedURL(CFURLRef (*copy)(CFBundleRef)) const;
};

}  // namespace CoreFoundation

namespace Carbon {
// The bundle "com.apple.Carbon".
framework::Ref<CoreFoundation::CFBundle> Bundle();
}  // namespace Carbon
