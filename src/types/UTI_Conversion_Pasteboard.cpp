// Translating Cocoa pasteboard type names through the type-identifier service and through
// the pasteboard server.

#include "types/UTI_Conversion_Pasteboard.h"

#include <vector>

#include "platform/framework/NoDestructor.h"
#include "platform/launchservices/UTType.h"
#include "types/UTI_Conversion.h"
#include "wrappers/CarbonPasteboard.h"
#include "wrappers/Cocoa/NSPasteboard.h"
#include "wrappers/CoreFoundation/CFString.h"

namespace UTI_Conversion {
namespace {

using framework::Ref;

// The two views of the private pasteboard. Never destroyed at exit, when the platform
// behind them may be gone already: ReleaseTranslationPasteboard releases them while it is
// still there.
struct TranslationViews {
    Ref<Cocoa::NSPasteboard> cocoa;
    Ref<CarbonPasteboard> carbon;
};

TranslationViews& Views() {
    static framework::NoDestructor<TranslationViews> views;
    return *views;
}

// Only the type under which the marker lands is read, never the marker itself.
constexpr std::string_view kMarker = "x";
// The Pasteboard Manager's sender-only and not-saved flavor flags.
constexpr std::uint32_t kMarkerFlags = 1 | 4;

bool CocoaSideMissing() {
    const Ref<Cocoa::NSPasteboard>& cocoa = Views().cocoa;
    return cocoa.IsNil() || *cocoa == nullptr;
}

// A legacy name begins with a character that upper-casing leaves as it is; a UTI with a
// lower-case letter. An empty name passes.
bool BeginsLikeLegacyName(const std::string& name) {
    if (name.empty()) return true;
    std::size_t length = 1;  // the first character's UTF-8 bytes
    while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        ++length;
    const std::string first = name.substr(0, length);
    CoreFoundation::CFMutableString upper(first);
    upper.ToUppercase();
    return upper.StringValue() == first;
}

}  // namespace

void Initialize() {
    if (!CocoaSideMissing()) return;
    TranslationViews& views = Views();
    views.cocoa = Cocoa::NSPasteboard::WithName(kConversionPasteboardName);
    views.carbon = CarbonPasteboard::NamedPasteboard(kConversionPasteboardName);
}

std::string UTIFromNSPboardType(std::string_view name) {
    static const std::string theType = StringConstant("kUTTagClassNSPboardType");
    if (theType.empty()) return {};
    const CoreFoundation::CFString tagClass(theType);
    const CoreFoundation::CFString tag(name);
    const CoreFoundation::CFString uti(
        UTTypeCreatePreferredIdentifierForTag((CFStringRef) tagClass.Reference(),
                                              (CFStringRef) tag.Reference(), nullptr),
        true);
    return uti.StringValue();
}

std::string UTIFromNSPboardTypeViaPasteboard(std::string_view name) {
    if (CocoaSideMissing()) Initialize();
    const TranslationViews& views = Views();
    views.cocoa->ClearContents();
    if (!views.cocoa->SetString(std::string(kMarker), std::string(name))) return {};
    bool modified = false;
    bool clientIsOwner = false;
    views.carbon->Synchronize(modified, clientIsOwner);
    const Ref<std::vector<std::string>> flavors =
        views.carbon->ItemFlavors(views.carbon->ItemIdentifier(1));
    if (flavors->empty()) return {};
    return flavors->front();
}

std::string UTIToNSPboardTypeViaPasteboard(std::string_view uti) {
    if (CocoaSideMissing()) Initialize();
    const TranslationViews& views = Views();
    views.carbon->Clear();
    const PasteboardItemID item = views.carbon->ItemIdentifier(1);
    if (!views.carbon->PutItemFlavor(item, std::string(uti),
                                     Ref<framework::MemoryBlock>::Make(std::string(kMarker)),
                                     kMarkerFlags)) {
        return {};
    }
    const auto types = std::vector<std::string>(*views.cocoa->Types());
    if (types.empty()) return {};
    for (const std::string& type : types) {
        if (BeginsLikeLegacyName(type)) return type;
    }
    return types.front();
}

void ReleaseTranslationPasteboard() { Views() = {}; }

}  // namespace UTI_Conversion
