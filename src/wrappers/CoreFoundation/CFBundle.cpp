/*
 * Wraps Core Foundation bundles. It finds the main bundle, a bundle by identifier or URL, and the
 * bundles in a folder, and it reads a bundle's exported symbols, info dictionary and URLs. Each
 * query on a held bundle checks first for an empty wrapper and then answers nothing, null, false
 * or empty text. Answers from Get functions are retained by their wrappers, while Create and Copy
 * answers are adopted with their retain. Every copied URL goes through MakeCFURL. Empty type or
 * folder strings become null arguments through OptionalString.
 */
#include "wrappers/CoreFoundation/CFBundle.h"

#include <optional>

#include "wrappers/CoreFoundation/CFArray.h"
#include "wrappers/CoreFoundation/CFString.h"
#include "wrappers/CoreFoundation/CFText.h"

namespace CoreFoundation {

namespace {

std::optional<TemporaryString> OptionalString(std::string_view text) {
    // An empty text gives no string at all, and the caller then passes null.
    if (text.empty()) return std::nullopt;
    // in_place builds the TemporaryString inside the optional, so it is never copied or moved.
    return std::optional<TemporaryString>(std::in_place, text);
}

}  // namespace

framework::Ref<CFBundle> CFBundle::Application() {
    // The main bundle is not owned by the caller, so the wrapper retains it.
    return framework::Ref<CFBundle>::Make(CFBundleGetMainBundle(), false);
}

framework::Ref<CFBundle> CFBundle::NewCFBundleFromID(std::string_view identifier) {
    return framework::Ref<CFBundle>::Make(
        CFBundleGetBundleWithIdentifier(TemporaryString(identifier)), false);
}

framework::Ref<CFBundle> CFBundle::NewCFBundleFromURL(const CFURL& url) {
    // A URL wrapper that holds nothing skips the creation and gives a null reference.
    CFBundleRef bundle = url == nullptr ? nullptr
                                        : CFBundleCreate(kCFAllocatorDefault,
                                                         static_cast<CFURLRef>(url.Reference()));
    return framework::Ref<CFBundle>::Make(bundle, true);
}

std::vector<framework::Ref<CFBundle>> CFBundle::NewCFBundlesFromFolder(const CFURL& folder,
                                                                       std::string_view type) {
    std::vector<framework::Ref<CFBundle>> bundles;
    if (folder == nullptr) return bundles;
    const auto bundleType = OptionalString(type);
    // The created array is adopted and released when found goes.
    CFArray found(CFBundleCreateBundlesFromDirectory(
                      kCFAllocatorDefault, static_cast<CFURLRef>(folder.Reference()),
                      bundleType ? CFStringRef(*bundleType) : nullptr),
                  true);
    for (CFIndex i = 0; i < found.Count(); ++i) {
        // Each bundle is retained by its own wrapper, so it outlives the array.
        bundles.push_back(framework::Ref<CFBundle>::Make(found.Value(i), false));
    }
    return bundles;
}

framework::Ref<CFURL> CFBundle::MakeCFURL(CFURLRef url) {
    return framework::Ref<CFURL>::Make(url, true);
}

CFTypeID CFBundle::ClassTypeID() {
    static const CFTypeID typeID = CFBundleGetTypeID();
    return typeID;
}

void* CFBundle::DataPointerNotRetained(std::string_view symbolName) const {
    if (*this == nullptr) return nullptr;
    // The address of the exported data, not retained; null when the symbol is missing.
    return CFBundleGetDataPointerForName(BundleReference(), TemporaryString(symbolName));
}

CFStringRef CFBundle::StringPointerRetained(std::string_view symbolName) const {
    const auto* address = static_cast<const CFStringRef*>(DataPointerNotRetained(symbolName));
    // The retain goes to the caller, who must release it; StringConstant adopts it this way.
    return address ? CFStringRetain(*address) : nullptr;
}

void* CFBundle::FunctionPointerForName(std::string_view functionName) const {
    if (*this == nullptr) return nullptr;
    return CFBundleGetFunctionPointerForName(BundleReference(), TemporaryString(functionName));
}

bool CFBundle::Load() const {
    return *this != nullptr && CFBundleLoadExecutable(BundleReference());
}

std::string CFBundle::Identifier() const {
    return *this == nullptr ? std::string() : TextOf(CFBundleGetIdentifier(BundleReference()));
}

framework::Ref<CFDictionary> CFBundle::InfoDictionary() const {
    CFDictionaryRef info =
        *this == nullptr ? nullptr : CFBundleGetInfoDictionary(BundleReference());
    return framework::Ref<CFDictionary>::Make(info, false);
}

framework::Ref<CFType> CFBundle::InfoDictionaryValue(std::string_view key) const {
    if (*this == nullptr) return nullptr;
    CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(BundleReference(), TemporaryString(key));
    // A key with no value gives nothing.
    return value ? NewObject(value, false, 0) : nullptr;
}

framework::Ref<CFURL> CFBundle::CopiedURL(CFURLRef (*copy)(CFBundleRef)) const {
    // The copy function runs only for a held bundle, and MakeCFURL adopts its answer.
    return MakeCFURL(*this == nullptr ? nullptr : copy(BundleReference()));
}

framework::Ref<CFURL> CFBundle::ExecutableFile() const {
    return CopiedURL(CFBundleCopyExecutableURL);
}
framework::Ref<CFURL> CFBundle::FrameworksDirectory() const {
    return CopiedURL(CFBundleCopyPrivateFrameworksURL);
}
framework::Ref<CFURL> CFBundle::ResourcesDirectory() const {
    return CopiedURL(CFBundleCopyResourcesDirectoryURL);
}
framework::Ref<CFURL> CFBundle::SupportFilesDirectory() const {
    return CopiedURL(CFBundleCopySupportFilesDirectoryURL);
}
framework::Ref<CFURL> CFBundle::URL() const { return CopiedURL(CFBundleCopyBundleURL); }

framework::Ref<CFURL> CFBundle::Resource(std::string_view name, std::string_view type,
                                         std::string_view folder) const {
    if (*this == nullptr) return MakeCFURL(nullptr);
    const auto resourceType = OptionalString(type);
    const auto subFolder = OptionalString(folder);
    // For example, an empty folder passes null as the subfolder, while the name is always passed.
    return MakeCFURL(CFBundleCopyResourceURL(BundleReference(), TemporaryString(name),
                                             resourceType ? CFStringRef(*resourceType) : nullptr,
                                             subFolder ? CFStringRef(*subFolder) : nullptr));
}

}  // namespace CoreFoundation

// Used by CFBoolean::Get to find the exported Boolean constants.
framework::Ref<CoreFoundation::CFBundle> Carbon::Bundle() {
    return CoreFoundation::CFBundle::NewCFBundleFromID("com.apple.Carbon");
}
