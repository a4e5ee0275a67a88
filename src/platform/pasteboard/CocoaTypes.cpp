#include "platform/pasteboard/CocoaTypes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/corefoundation/UTTagClasses.h"
#include "platform/framework/NoDestructor.h"
#include "platform/framework/TextEncoding.h"
#include "platform/launchservices/UTType.h"

namespace pbserver {
namespace {

constexpr std::string_view kFlavorTypePrefix = "CorePasteboardFlavorType 0x";

using OwnedString = std::unique_ptr<const struct CFStringObject, decltype(&CFRelease)>;

OwnedString Own(CFStringRef string) { return OwnedString(string, &CFRelease); }

std::optional<std::string> TextOf(OwnedString string) {
    if (!string) return std::nullopt;
    return CFStringToUTF8(string.get());
}

std::optional<std::string> PreferredIdentifier(CFStringRef tagClass, std::string_view tag) {
    return TextOf(Own(UTTypeCreatePreferredIdentifierForTag(
        tagClass, Own(CFStringCreateWithUTF8(tag)).get(), nullptr)));
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The four characters of the OSType that a "CorePasteboardFlavorType 0x..." name holds.
std::optional<std::string> OSTypeOfFlavorTypeName(std::string_view name) {
    if (!name.starts_with(kFlavorTypePrefix)) return std::nullopt;
    const std::string_view digits = name.substr(kFlavorTypePrefix.size());
    if (digits.size() != 8 || !std::all_of(digits.begin(), digits.end(), IsHexDigit)) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16));
    }
    return framework::ConvertEncoding(bytes, framework::TextEncoding::MacRoman(),
                                      framework::TextEncoding::UTF8());
}

bool IsWellFormedIdentifier(std::string_view name) {
    const auto allowed = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               (c >= '0' && c <= '9') || c == '-' || c == '.';
    };
    return name.find('.') != std::string_view::npos && !name.starts_with('.') &&
           !name.ends_with('.') && std::all_of(name.begin(), name.end(), allowed);
}

bool IsDynamic(std::string_view identifier) { return identifier.starts_with("dyn."); }

// What UTIForCocoaType answers for a name that is not empty, and whether the type service
// answered. A working service always does (a tag it knows no type for gets a dynamic
// identifier), so no answer means it is out of order, and what is made without it is not
// an answer to keep.
struct CocoaTypeAnswer {
    std::optional<std::string> uti;
    bool serviceAnswered;
};

CocoaTypeAnswer AnswerForCocoaType(std::string_view name) {
    const std::optional<std::string> byCocoaName =
        PreferredIdentifier(kUTTagClassNSPboardType, name);
    const bool answered = byCocoaName.has_value();
    if (byCocoaName && !IsDynamic(*byCocoaName)) return {byCocoaName, answered};
    if (const auto osType = OSTypeOfFlavorTypeName(name)) {
        return {PreferredIdentifier(kUTTagClassOSType, *osType), answered};
    }
    if (IsWellFormedIdentifier(name)) return {std::string(name), answered};
    return {byCocoaName, answered};
}

}  // namespace

std::optional<std::string> UTIForCocoaType(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // A run asks for the same few names for every flavor it writes, and the declared types
    // never change during a run, so each name's answer is kept. A store may name ever new
    // types, so only so many are kept; the rest are worked out each time.
    constexpr std::size_t kMostKept = 1024;
    using Answers = std::map<std::string, std::optional<std::string>, std::less<>>;
    static framework::NoDestructor<Answers> answers;
    static framework::NoDestructor<std::mutex> lock;
    {
        std::lock_guard guard(*lock);
        if (const auto known = answers->find(name); known != answers->end()) return known->second;
    }
    CocoaTypeAnswer answer = AnswerForCocoaType(name);
    std::lock_guard guard(*lock);
    if (answer.serviceAnswered && answers->size() < kMostKept)
        answers->try_emplace(std::string(name), answer.uti);
    return std::move(answer.uti);
}

std::vector<std::string> CocoaTypeList(const std::vector<Flavor>& flavors) {
    std::vector<std::string> types;
    for (const Flavor& flavor : flavors) {
        types.push_back(flavor.type);
        const auto cocoaName = TextOf(Own(UTTypeCopyPreferredTagWithClass(
            Own(CFStringCreateWithUTF8(flavor.type)).get(), kUTTagClassNSPboardType)));
        if (cocoaName) types.push_back(*cocoaName);
    }
    return types;
}

}  // namespace pbserver
