#pragma once
// The Cocoa view of the pasteboard server (platform/pasteboard/PasteboardServer.h): the
// classes NSPasteboard and NSPasteboardItem, and what the two share. What one side writes,
// the Carbon side and every other client of the same name read at once.
//
// Decisions of this implementation:
// - +pasteboardWithName: gives the one NSPasteboard object of that name, which the class
//   keeps for the rest of the run (the caller does not own it); nil for a nil or empty
//   name. Each such object is one client of the server.
// - The pasteboard-wide messages -types, -dataForType:, -stringForType:, -setData:forType:
//   and -setString:forType: work on the first item; a write makes that item when the
//   pasteboard has none. Writes (these two, -writeObjects:) succeed only while the object
//   owns the pasteboard, that is, cleared it last with -clearContents or
//   -declareTypes:owner:; otherwise they answer NO and change nothing.
// - -declareTypes:owner: clears the pasteboard and answers the new change count, like
//   -clearContents. Declared types are not listed until data is set for them, and the
//   owner is never asked for data.
// - Type names are taken as CocoaTypes.h says; a nil or empty name, or one that gives no
//   type, raises NSInvalidArgumentException. Data set again for a type replaces the old
//   data in its place.
// - -types lists the flavors of the first item as CocoaTypeList gives them (the
//   system's translations included); an empty array when there is no item.
// - Strings are UTF-8 under every type, written and read; data that is not valid UTF-8
//   reads as nil. Nil data or a nil string is not written (NO).
// - An NSPasteboardItem made with alloc/init keeps flavors of its own; -writeObjects:
//   copies them into a new item at the end of the pasteboard. It takes only such items:
//   with anything else in the array it writes nothing and answers NO. The items that
//   -pasteboardItems gives view the pasteboard's items: they read what the item holds at
//   the time and refuse to be changed (NO).
// - Property lists are strings and data: a string is kept as its UTF-8 text, data as its
//   bytes; -propertyListForType: gives valid UTF-8 back as a string, other bytes as data.
//   Any other object is refused (NO).
// - Objects handed back (arrays, strings, data, items) are autoreleased.

#include <memory>
#include <string>
#include <vector>

#include "platform/objc/Runtime.h"
#include "platform/pasteboard/PasteboardServer.h"

namespace objc_internal {

// Arguments of the two classes' methods, checked: each raises NSInvalidArgumentException,
// naming the method, for an object of another class.
//
// The flavor type (a UTI) that a Cocoa type name stands for; raises also for a nil or
// empty name, or one that gives no type.
std::string FlavorTypeOf(id receiver, SEL selector, id typeName);

// Autoreleased values of flavors: nil for no data.
id DataOfFlavor(const pbserver::Bytes& data);
id StringOfFlavor(const pbserver::Bytes& data);
// The Cocoa type list of flavors.
id TypeArrayOf(const std::vector<pbserver::Flavor>& flavors);

// The bytes of an NSData or an NSString; null for nil.
pbserver::Bytes BytesOfData(id receiver, SEL selector, id data);
pbserver::Bytes BytesOfString(id receiver, SEL selector, id string);

// A new autoreleased NSPasteboardItem that views an item of the pasteboard.
id NewItemView(const std::shared_ptr<pbserver::Client>& client, pbserver::ItemID item);
// Whether the object is an NSPasteboardItem made with alloc/init.
bool IsOwnItem(id object);
// Adds a new item with the own flavors of such an item; the client must own the board.
void WriteOwnItem(pbserver::Client& client, id item);

}  // namespace objc_internal
