#pragma once
// Strings: immutable and mutable sequences of UTF-16 code units.

#include "platform/corefoundation/CFBase.h"

typedef UInt32 CFStringEncoding;
enum : CFStringEncoding {
    kCFStringEncodingMacRoman = 0,
    kCFStringEncodingASCII = 0x0600,
    kCFStringEncodingUTF8 = 0x08000100,
    kCFStringEncodingUTF16 = 0x0100,
    kCFStringEncodingUTF16BE = 0x10000100,
    kCFStringEncodingUTF16LE = 0x14000100,
    kCFStringEncodingInvalidId = 0xffffffffU
};

CFTypeID CFStringGetTypeID();

// Null when the bytes are not valid in the encoding or the encoding is not one of the
// above. isExternalRepresentation lets a UTF-16 byte order mark choose the byte order
// (the mark is not text); without a mark, kCFStringEncodingUTF16 is read big-endian when
// external and in host order (little-endian) otherwise.
CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                    CFStringEncoding encoding, Boolean isExternalRepresentation);
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                      CFStringEncoding encoding);
CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars,
                                         CFIndex numChars);
CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef theString);

CFIndex CFStringGetLength(CFStringRef theString);
UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx);
void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer);

// Copies the text, NUL-terminated, into the buffer; false when it does not fit, cannot be
// expressed in the encoding, or holds a NUL character (a C string cannot carry it).
Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
// Never gives an inner pointer here: always null, so callers take the copying route.
const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding);
// Converts the characters of `range` until the buffer is full (a null buffer only
// measures). A character the encoding cannot hold is written as lossByte, or stops the
// conversion when lossByte is 0. isExternalRepresentation puts a byte order mark before
// UTF-16. Returns the number of characters converted; usedBufLen gets the bytes.
CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding,
                         UInt8 lossByte, Boolean isExternalRepresentation, UInt8* buffer,
                         CFIndex maxBufLen, CFIndex* usedBufLen);
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);

CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2,
                                   CFOptionFlags compareOptions);
enum : CFOptionFlags { kCFCompareCaseInsensitive = 1 };

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength,
                                             CFStringRef theString);
void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString);
void CFStringAppendCString(CFMutableStringRef theString, const char* cStr,
                           CFStringEncoding encoding);
// Case mapping is the same in every locale here; the locale may be null.
void CFStringLowercase(CFMutableStringRef theString, CFLocaleRef locale);
void CFStringUppercase(CFMutableStringRef theString, CFLocaleRef locale);

// The one locale there is: the system's.
CFLocaleRef CFLocaleGetSystem();
CFTypeID CFLocaleGetTypeID();
