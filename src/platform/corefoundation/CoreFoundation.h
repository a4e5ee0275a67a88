#pragma once
// Core Foundation of this platform: reference-counted objects with run-time types, written
// from the public documentation of the API and from what the system expects of it.
//
// Rules of this implementation:
// - Objects. Every object starts with one retain, which the Create and Copy functions
//   hand to the caller; CFRetain adds one, CFRelease gives one back and frees the object
//   at zero; CFGetRetainCount reports the count. Counts are atomic, which is all the
//   thread safety there is: an object itself is not locked. Functions named Get return
//   what they find without a retain for the caller.
// - Constants (kCFBooleanTrue/False, kCFNull, the exported strings, the system bundles)
//   exist once, keep a retain of their own and are never freed. They are made during
//   static initialization, so no other static initializer may rely on them.
// - Type ids: one per type, handed out when a type is first used (so their numbers
//   depend on the order of first use); other parts of the platform add their own types
//   through CFRuntime.h. CFCopyTypeIDDescription gives the type's name ("CFString", ...).
// - Mutable objects are the ones made by the CreateMutable functions; changing an
//   immutable one stops the program, as a null reference does. Capacities and maximum
//   lengths are only hints.
// - CFEqual compares objects of the same type by value (strings by their UTF-16 units,
//   arrays and dictionaries element by element, numbers by value, URLs by text and base);
//   other objects are equal only to themselves. CFHash agrees with CFEqual.
// - Descriptions: a string describes itself by its text, a number by its value, a Boolean
//   as "true" or "false", null as "<null>", data as "<" + hexadecimal bytes + ">", a date
//   as "YYYY-MM-DD hh:mm:ss +0000", a URL by its text (with " -- " + the base's for a
//   relative one), arrays as "(" + the elements' descriptions, each on its own line with
//   four blanks, separated by "," + ")", dictionaries likewise as "{" + "key = value;"
//   lines + "}", errors as "Error Domain=<domain> Code=<code>", any other object as
//   "<TypeName 0x...>" (a bundle adds its identifier or folder in parentheses). CFShow
//   writes the description to standard error.
// - Null: a function whose documentation does not accept a null reference stops the
//   program with a message on standard error when given one. Our own code never does it.
// - Strings hold UTF-16 units exactly, NUL characters included; the length counts units.
//   Encodings: UTF-8, MacRoman, ASCII and the UTF-16 forms (UTF-8 and MacRoman through
//   iconv). Case mapping is the C library's, the same in every locale; CFLocaleGetSystem
//   gives the one locale there is.
// - Bundles are found by identifier. "com.apple.CoreFoundation" exports the data symbols
//   "kCFTypeArrayCallBacks" and the tag-class strings "kUTTagClassOSType",
//   "kUTTagClassNSPboardType", "kUTTagClassFilenameExtension", "kUTTagClassMIMEType";
//   "com.apple.Carbon" exports "kCFBooleanTrue" and "kCFBooleanFalse"; "com.apple.Cocoa"
//   exports the pasteboard names "NSGeneralPboard" = "com.apple.pasteboard.clipboard" (the
//   Carbon clipboard's name, so both views share one pasteboard), "NSFindPboard" =
//   "com.apple.pasteboard.find", "NSFontPboard" = "com.apple.pasteboard.font",
//   "NSRulerPboard" = "com.apple.pasteboard.ruler", "NSDragPboard" =
//   "com.apple.pasteboard.drag". A data symbol's address is that of the variable holding
//   the constant. A name that a bundle does not export gives null; no bundle exports
//   functions. The system bundles have no folder: their URL functions give null.
//   The main bundle is the folder that holds the running executable, flat: its resources
//   and support files are that folder itself, its private frameworks the folder
//   "Frameworks" in it, its executable the running one; it has no identifier and an
//   empty info dictionary. CFBundleCreate opens any existing folder the same way, without
//   an executable; CFBundleLoadExecutable is true only for the system and main bundles.
// - File URLs: "file://" with an empty host or "localhost" maps to the URL's path with
//   its percent-escapes decoded; any other host, any other scheme, or an escaped NUL gives
//   no path. Paths become URLs with every byte outside the URL's unreserved characters,
//   "/" and "!$&'()*+,=:@" percent-escaped, and a "/" at the end for a folder. In the HFS
//   path style the first component names the volume, and every volume name names the root
//   folder "/" here; a "/" inside an HFS component is ":" in the path, as the Mac file
//   system stores it. There are no file-system references (FSRef) on this platform.
// - Allocators are accepted and ignored; kCFAllocatorDefault is null.
// - Dates count seconds since 2001-01-01 00:00:00 UTC, as a double.
// - Core Foundation sits beside the application framework at the bottom of the platform
//   and borrows only its text encodings and text helpers.

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFBase.h"
#include "platform/corefoundation/CFBoolean.h"
#include "platform/corefoundation/CFBundle.h"
#include "platform/corefoundation/CFData.h"
#include "platform/corefoundation/CFDate.h"
#include "platform/corefoundation/CFDictionary.h"
#include "platform/corefoundation/CFError.h"
#include "platform/corefoundation/CFNull.h"
#include "platform/corefoundation/CFNumber.h"
#include "platform/corefoundation/CFString.h"
#include "platform/corefoundation/CFURL.h"
