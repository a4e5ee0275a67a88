/*
 * Bundles come in three forms. System bundles have fixed identifiers and symbol tables that map
 * names to the addresses of exported constants. The main bundle is rooted at the running
 * executable's folder, and other bundles are made from folders, one at a time or by listing a
 * directory. Lookup by identifier searches only the system bundles, so the folder-based URL
 * queries answer null for them. Nothing is loaded: function pointers are always null, and loading
 * reports a fixed flag.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/corefoundation/CoreFoundation.h"
#include "platform/corefoundation/UTTagClasses.h"
#include "platform/framework/NoDestructor.h"

namespace {

// The pasteboard names that "com.apple.Cocoa" exports.
const CFStringRef kGeneralPboard = CFStringCreateWithUTF8("com.apple.pasteboard.clipboard");
// The Cocoa bundle exports the addresses of these variables, so a data-pointer lookup yields a
// pointer to a CFStringRef.
const CFStringRef kFindPboard = CFStringCreateWithUTF8("com.apple.pasteboard.find");
const CFStringRef kFontPboard = CFStringCreateWithUTF8("com.apple.pasteboard.font");
const CFStringRef kRulerPboard = CFStringCreateWithUTF8("com.apple.pasteboard.ruler");
const CFStringRef kDragPboard = CFStringCreateWithUTF8("com.apple.pasteboard.drag");

using Symbols = std::map<std::string, const void*>;

// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool Exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

std::optional<std::string> ExecutablePath() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no NUL and cuts a longer path silently, so a length that reaches the buffer
    // size counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::nullopt;
    path.resize(static_cast<std::size_t>(length));
    return path;
}

CFURLRef FileURL(const std::optional<std::string>& path, bool isDirectory) {
    if (!path) return nullptr;
    return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                   reinterpret_cast<const UInt8*>(path->data()),
                                                   static_cast<CFIndex>(path->size()), isDirectory);
}

std::optional<std::string> PathOf(CFURLRef url) {
    std::string buffer(4096, '\0');
    // The URL is resolved against its base. A failed conversion gives no path, and the text is cut
    // at its ending NUL.
    if (!CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer.data()),
                                          static_cast<CFIndex>(buffer.size()))) {
        return std::nullopt;
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

}  // namespace

struct CFBundleObject : CFRuntimeObject {
    CFBundleObject(std::string bundleIdentifier, std::optional<std::string> bundleFolder,
                   std::optional<std::string> executablePath, Symbols exported, bool isLoaded)
        : CFRuntimeObject(CFBundleGetTypeID()),
          identifier(bundleIdentifier.empty() ? nullptr : CFStringCreateWithUTF8(bundleIdentifier)),
          folder(std::move(bundleFolder)),
          executable(std::move(executablePath)),
          symbols(std::move(exported)),
          loaded(isLoaded),
          info(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                         &kCFTypeDictionaryValueCallBacks)) {
        // The dictionary retains key and value, so the key's own reference is released at once; a
        // bundle without an identifier keeps an empty dictionary.
        if (identifier) {
            CFStringRef key = CFStringCreateWithUTF8("CFBundleIdentifier");
            CFDictionarySetValue(info, key, identifier);
            CFRelease(key);
        }
    }
    ~CFBundleObject() override {
        if (identifier) CFRelease(identifier);
        CFRelease(info);
    }

    std::string Describe() const override {
        return CFRuntimeObject::Describe() + " (" +
               (identifier ? CFStringToUTF8(identifier) : folder.value_or("")) + ")";
    }

    const CFStringRef identifier;
    const std::optional<std::string> folder;
    const std::optional<std::string> executable;
    const Symbols symbols;
    const bool loaded;
    const CFMutableDictionaryRef info;
};

namespace {

// The system's bundles live as long as the process, and so does this list of them: objects
// that hold a bundle may still use it while static objects are torn down.
const std::vector<CFBundleRef>& SystemBundles() {
    // CFBundleGetBundleWithIdentifier searches these in this order.
    static const framework::NoDestructor<std::vector<CFBundleRef>> bundles(std::vector<CFBundleRef>{
        new CFBundleObject("com.apple.CoreFoundation", std::nullopt, std::nullopt,
                           {{"kCFTypeArrayCallBacks", &kCFTypeArrayCallBacks},
                            {"kUTTagClassOSType", &kUTTagClassOSType},
                            {"kUTTagClassNSPboardType", &kUTTagClassNSPboardType},
                            {"kUTTagClassFilenameExtension", &kUTTagClassFilenameExtension},
                            {"kUTTagClassMIMEType", &kUTTagClassMIMEType}},
                           true),
        new CFBundleObject(
            "com.apple.Carbon", std::nullopt, std::nullopt,
            {{"kCFBooleanTrue", &kCFBooleanTrue}, {"kCFBooleanFalse", &kCFBooleanFalse}}, true),
        new CFBundleObject("com.apple.Cocoa", std::nullopt, std::nullopt,
                           {{"NSGeneralPboard", &kGeneralPboard},
                            {"NSFindPboard", &kFindPboard},
                            {"NSFontPboard", &kFontPboard},
                            {"NSRulerPboard", &kRulerPboard},
                            {"NSDragPboard", &kDragPboard}},
                           true),
    });
    return *bundles;
}

using cfruntime::Object;

CFURLRef FolderURL(CFBundleRef bundle, const char* function, std::string_view child = {}) {
    // A bundle with no folder gives null; a non-empty `child` is joined with "/" and is not
    // checked for existence.
    const auto& folder = Object(bundle, function)->folder;
    if (!folder) return nullptr;
    return FileURL(child.empty() ? *folder : *folder + "/" + std::string(child), true);
}

}  // namespace

CFTypeID CFBundleGetTypeID() {
    static const CFTypeID typeID = CFRuntimeRegisterType("CFBundle");
    return typeID;
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID) {
    CFRuntimeRequire(bundleID, "CFBundleGetBundleWithIdentifier");
    for (CFBundleRef bundle : SystemBundles()) {
        // Every system bundle has an identifier, so CFEqual never gets null here.
        if (CFEqual(bundle->identifier, bundleID)) return bundle;
    }
    return nullptr;
}

CFBundleRef CFBundleGetMainBundle() {
    // Built once, on the first call. The folder is everything before the executable path's last
    // "/", kept at least one byte long: "/usr/bin/app" gives "/usr/bin", and "/app" gives "/".
    static const CFBundleRef main = [] {
        const auto executable = ExecutablePath();
        std::optional<std::string> folder;
        if (executable)
            folder = executable->substr(0, std::max<std::size_t>(executable->rfind('/'), 1));
        return new CFBundleObject({}, folder, executable, {}, true);
    }();
    return main;
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL) {
    CFRuntimeRequire(bundleURL, "CFBundleCreate");
    const auto folder = PathOf(bundleURL);
    // A URL with no path, or one that is not a folder, gives null. The new bundle has no
    // identifier or executable and reports itself not loaded.
    if (!folder || !IsFolder(*folder)) return nullptr;
    return new CFBundleObject({}, folder, std::nullopt, {}, false);
}

CFArrayRef CFBundleCreateBundlesFromDirectory(CFAllocatorRef, CFURLRef directoryURL,
                                              CFStringRef bundleType) {
    CFRuntimeRequire(directoryURL, "CFBundleCreateBundlesFromDirectory");
    CFMutableArrayRef bundles =
        CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    const auto folder = PathOf(directoryURL);
    DIR* listing = folder ? ::opendir(folder->c_str()) : nullptr;
    // A folder that cannot be listed gives an empty array, not null.
    if (listing == nullptr) return bundles;
    // With no type the suffix is empty and every subfolder matches; with type "bundle" only names
    // ending in ".bundle" match.
    const std::string suffix = bundleType ? "." + CFStringToUTF8(bundleType) : std::string();
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !name.ends_with(suffix)) continue;
        if (IsFolder(*folder + "/" + name)) names.push_back(name);
    }
    ::closedir(listing);
    // Sorting keeps the result independent of the order readdir returns.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        CFBundleRef bundle = new CFBundleObject({}, *folder + "/" + name, std::nullopt, {}, false);
        CFArrayAppendValue(bundles, bundle);
        // The array holds its own reference, so the one from creation is released.
        CFRelease(bundle);
    }
    return bundles;
}

void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName) {
    // The bundle is checked before the name. Only system bundles have symbols, and an unknown name
    // gives null.
    const Symbols& symbols = Object(bundle, "CFBundleGetDataPointerForName")->symbols;
    CFRuntimeRequire(symbolName, "CFBundleGetDataPointerForName");
    const auto found = symbols.find(CFStringToUTF8(symbolName));
    return found == symbols.end() ? nullptr : const_cast<void*>(found->second);
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName) {
    Object(bundle, "CFBundleGetFunctionPointerForName");
    CFRuntimeRequire(functionName, "CFBundleGetFunctionPointerForName");
    return nullptr;
}

Boolean CFBundleLoadExecutable(CFBundleRef bundle) {
    // Loads nothing; returns true for system bundles and the main bundle, false for created ones.
    return Object(bundle, "CFBundleLoadExecutable")->loaded;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
    // Not retained for the caller; null for the main bundle and created bundles.
    return Object(bundle, "CFBundleGetIdentifier")->identifier;
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle) {
    return Object(bundle, "CFBundleGetInfoDictionary")->info;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key) {
    // The key is checked before the bundle. The value is not retained for the caller.
    CFRuntimeRequire(key, "CFBundleGetValueForInfoDictionaryKey");
    return CFDictionaryGetValue(CFBundleGetInfoDictionary(bundle), key);
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
    return FolderURL(bundle, "CFBundleCopyBundleURL");
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
    // Only the main bundle has an executable path, so the others give null.
    return FileURL(Object(bundle, "CFBundleCopyExecutableURL")->executable, false);
}

CFURLRef CFBundleCopyPrivateFrameworksURL(CFBundleRef bundle) {
    // Gives the "Frameworks" folder inside the bundle folder, whether or not it exists.
    return FolderURL(bundle, "CFBundleCopyPrivateFrameworksURL", "Frameworks");
}

CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle) {
    return FolderURL(bundle, "CFBundleCopyResourcesDirectoryURL");
}

CFURLRef CFBundleCopySupportFilesDirectoryURL(CFBundleRef bundle) {
    return FolderURL(bundle, "CFBundleCopySupportFilesDirectoryURL");
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                 CFStringRef resourceType, CFStringRef subDirName) {
    const auto& folder = Object(bundle, "CFBundleCopyResourceURL")->folder;
    // The resource name is required even for a bundle without a folder, which then gives null.
    CFRuntimeRequire(resourceName, "CFBundleCopyResourceURL");
    if (!folder) return nullptr;
    std::string path = *folder + "/";
    if (subDirName) path += CFStringToUTF8(subDirName) + "/";
    path += CFStringToUTF8(resourceName);
    if (resourceType) path += "." + CFStringToUTF8(resourceType);
    // Optional parts are left out of the path: folder "/b", subdirectory "img", name "icon" and
    // type "png" give "/b/img/icon.png". The URL is null when nothing exists there, and is marked
    // a directory when the item is a folder.
    return Exists(path) ? FileURL(path, IsFolder(path)) : nullptr;
}
