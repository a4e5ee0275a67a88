/*
 * Wraps one named Cocoa pasteboard. The class object and each exported pasteboard name are looked
 * up once and kept. WithName asks the class for the pasteboard, and the instance methods send the
 * matching messages through Message. Strings and arrays are passed as Core Foundation objects made
 * for the call. Answers are turned into text, or into data, array and item wrappers that retain
 * what Cocoa handed back. SetString and SetData catch only the Objective-C error, and DataForType
 * catches any RuntimeException. Every other method lets errors propagate.
 */
#include "wrappers/Cocoa/NSPasteboard.h"

#include <map>

#include "diagnostics/Debugging.h"
#include "diagnostics/Exceptions.h"
#include "platform/framework/RuntimeException.h"
#include "wrappers/Cocoa/Message.h"
#include "wrappers/Cocoa/StringConstant.h"
#include "wrappers/CoreFoundation/CFString.h"

namespace Cocoa {

using CoreFoundation::CFString;
using framework::Ref;

Class NSPasteboard::gClassRef = Nil;

namespace {

// The value of a pasteboard-name constant that Cocoa exports, read once and kept.
const std::string& PboardName(const char* constant) {
    // Keyed by constant name. std::less<> lets find take a string_view without building a
    // std::string.
    static std::map<std::string, std::string, std::less<>> names;
    auto found = names.find(std::string_view(constant));
    // A constant that is missing is kept too, as empty text, so the bundle lookup is not repeated.
    if (found == names.end()) found = names.emplace(constant, StringConstant(constant)).first;
    return found->second;
}

}  // namespace

Ref<NSPasteboard> NSPasteboard::WithName(const std::string& name) {
    // The class object is looked up on the first call and kept in gClassRef for later calls.
    if (!gClassRef)
        gClassRef = NSClassFromString((CFStringRef) CFString("NSPasteboard").Reference());
    const id pasteboard = Message((id) gClassRef, "pasteboardWithName:", Arg(CFString(name)));
    if (!pasteboard) return nullptr;
    // The pasteboard is not owned by the caller, so the wrapper sends its own `retain`.
    return Ref<NSPasteboard>::Make(pasteboard, false);
}

Ref<NSPasteboard> NSPasteboard::GeneralPboard() { return WithName(PboardName("NSGeneralPboard")); }
Ref<NSPasteboard> NSPasteboard::FindPboard() { return WithName(PboardName("NSFindPboard")); }
Ref<NSPasteboard> NSPasteboard::FontPboard() { return WithName(PboardName("NSFontPboard")); }
Ref<NSPasteboard> NSPasteboard::RulerPboard() { return WithName(PboardName("NSRulerPboard")); }
Ref<NSPasteboard> NSPasteboard::DragPboard() { return WithName(PboardName("NSDragPboard")); }

Ref<NSData> NSPasteboard::DataForType(const std::string& type) {
    try {
        const id data = Message(_id, "dataForType:", Arg(CFString(type)));
        if (data) return Ref<NSData>::Make((CFTypeRef) data, false);
    } catch (const framework::RuntimeException& error) {
        Debugging::LogError("Getting type " + type +
                            " from NSPasteboard: " + Exceptions::Description(&error));
    }
    return nullptr;
}

// The answer, an integer, is discarded.
void NSPasteboard::ClearContents() { Message<NSInteger>(_id, "clearContents"); }

std::vector<Ref<NSPasteboardItem>> NSPasteboard::Items() {
    // The answered array is wrapped without ownership. A nil answer gives a wrapper that holds
    // nothing, whose Count is 0, so no items come back.
    const NSArray items(Message(_id, "pasteboardItems"));
    std::vector<Ref<NSPasteboardItem>> wrappers;
    for (CFIndex index = 0; index < items.Count(); ++index) {
        // Value hands out an unretained element. Each item wrapper retains it, so the items
        // outlive the array wrapper.
        wrappers.push_back(Ref<NSPasteboardItem>::Make((id) items.Value(index), false));
    }
    return wrappers;
}

bool NSPasteboard::SetData(const std::string& data, const std::string& type) {
    try {
        const NSData bytes{framework::MemoryBlock(data)};
        return Message<BOOL>(_id, "setData:forType:", Arg(bytes), Arg(CFString(type)));
    } catch (const framework::ObjCException&) {
        return false;
    }
}

std::string NSPasteboard::StringForType(const std::string& type) {
    // A nil answer gives empty text.
    return TextOf(Message(_id, "stringForType:", Arg(CFString(type))));
}

bool NSPasteboard::WriteObjects(const CoreFoundation::CFArray& objects) {
    return Message<BOOL>(_id, "writeObjects:", Arg(objects));
}

void NSPasteboard::DeclareTypes(const std::vector<std::string>& types, id owner) {
    // The texts become a temporary array of new strings. The message's integer answer is
    // discarded.
    Message<NSInteger>(_id, "declareTypes:owner:", Arg(CoreFoundation::CFArray(types)), owner);
}

bool NSPasteboard::SetString(const std::string& value, const std::string& type) {
    try {
        return Message<BOOL>(_id, "setString:forType:", Arg(CFString(value)), Arg(CFString(type)));
    } catch (const framework::ObjCException&) {
        return false;
    }
}

std::int32_t NSPasteboard::ChangeCount() const {
    // Narrowed to 32 bits.
    return static_cast<std::int32_t>(Message<NSInteger>(_id, "changeCount"));
}

std::string NSPasteboard::Name() const { return TextOf(Message(_id, "name")); }

Ref<NSArray> NSPasteboard::Types() const {
    const id types = Message(_id, "types");
    return Ref<NSArray>::Make(types);
}

std::string NSPasteboard::DebugItems() {
    std::string lines;
    for (const Ref<NSPasteboardItem>& item : Items()) {
        // A newline goes between items, with none after the last, so no items give empty text.
        if (!lines.empty()) lines += '\n';
        lines += item->Types()->Description();
    }
    return lines;
}

}  // namespace Cocoa
