#pragma once
// The Carbon Pasteboard Manager: pasteboard references over the pasteboard server
// (PasteboardServer.h), with the platform's names, result codes and ownership. Every
// pasteboard reference is its own client of the server.
//
// Decisions of this implementation:
// - PasteboardRef is a Core Foundation object (CFRetain, CFRelease, PasteboardGetTypeID);
//   PasteboardCreate hands the caller one retain. A name it refuses (an empty one) gives
//   paramErr, as does any missing out-pointer.
// - Only the client that cleared the pasteboard last may put flavors on it
//   (notPasteboardOwnerErr); an item is made by the first flavor put on it. A flavor may
//   be put a second time only to keep its promise (duplicatePasteboardFlavorErr).
// - The data of a promised flavor is asked of the promise keeper of the reference that
//   made the promise; without one, noPasteboardPromiseKeeperErr. The keeper gets that
//   reference and keeps the promise with PasteboardPutItemFlavor.
// - Flavor data is never copied on its way: the server keeps the bytes of immutable data as
//   they are (mutable data is copied, as it may change after the put), and the new CFData
//   that PasteboardCopyItemFlavorData hands back shares the server's bytes. Nobody changes
//   bytes once given, so shared bytes read exactly as a copy would.
// - The paste location is one per pasteboard, kept as the URL object given; asking for
//   it before any was set gives paramErr.

#include "platform/corefoundation/CoreFoundation.h"
#include "platform/pasteboard/PasteboardStatus.h"

typedef UInt32 OptionBits;
typedef unsigned long ItemCount;

typedef struct OpaquePasteboardRef* PasteboardRef;
typedef void* PasteboardItemID;

typedef OptionBits PasteboardSyncFlags;
enum : PasteboardSyncFlags {
    kPasteboardModified = 1u << 0,
    kPasteboardClientIsOwner = 1u << 1,
};

typedef OptionBits PasteboardFlavorFlags;
enum : PasteboardFlavorFlags {
    kPasteboardFlavorNoFlags = 0,
    kPasteboardFlavorSenderOnly = 1u << 0,
    kPasteboardFlavorSenderTranslated = 1u << 1,
    kPasteboardFlavorNotSaved = 1u << 2,
    kPasteboardFlavorRequestOnly = 1u << 3,
    kPasteboardFlavorSystemTranslated = 1u << 8,
    kPasteboardFlavorPromised = 1u << 9,
};

// The system clipboard and the find pasteboard; a null name asks for a unique one.
extern const CFStringRef kPasteboardClipboard;  // "com.apple.pasteboard.clipboard"
extern const CFStringRef kPasteboardFind;       // "com.apple.pasteboard.find"
#define kPasteboardUniqueName ((CFStringRef) nullptr)

typedef OSStatus (*PasteboardPromiseKeeperProcPtr)(PasteboardRef pasteboard, PasteboardItemID item,
                                                   CFStringRef flavorType, void* context);

CFTypeID PasteboardGetTypeID();

OSStatus PasteboardCreate(CFStringRef inName, PasteboardRef* outPasteboard);
OSStatus PasteboardCopyName(PasteboardRef inPasteboard, CFStringRef* outName);
OSStatus PasteboardClear(PasteboardRef inPasteboard);
PasteboardSyncFlags PasteboardSynchronize(PasteboardRef inPasteboard);

OSStatus PasteboardGetItemCount(PasteboardRef inPasteboard, ItemCount* outItemCount);
// inIndex counts from 1.
OSStatus PasteboardGetItemIdentifier(PasteboardRef inPasteboard, CFIndex inIndex,
                                     PasteboardItemID* outItem);
// The item's flavor types (UTIs), the written ones in order, then the system's.
OSStatus PasteboardCopyItemFlavors(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                   CFArrayRef* outFlavorTypes);
OSStatus PasteboardGetItemFlavorFlags(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                      CFStringRef inFlavorType, PasteboardFlavorFlags* outFlags);
OSStatus PasteboardCopyItemFlavorData(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                      CFStringRef inFlavorType, CFDataRef* outData);
// Null data promises the flavor.
OSStatus PasteboardPutItemFlavor(PasteboardRef inPasteboard, PasteboardItemID inItem,
                                 CFStringRef inFlavorType, CFDataRef inData,
                                 PasteboardFlavorFlags inFlags);

OSStatus PasteboardSetPromiseKeeper(PasteboardRef inPasteboard,
                                    PasteboardPromiseKeeperProcPtr inPromiseKeeper,
                                    void* inContext);
OSStatus PasteboardResolvePromises(PasteboardRef inPasteboard);

OSStatus PasteboardCopyPasteLocation(PasteboardRef inPasteboard, CFURLRef* outPasteLocation);
OSStatus PasteboardSetPasteLocation(PasteboardRef inPasteboard, CFURLRef inPasteLocation);
