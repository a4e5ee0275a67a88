#pragma once
// Byte buffers, immutable and mutable.

#include <memory>
#include <string>

#include "platform/corefoundation/CFBase.h"

CFTypeID CFDataGetTypeID();

CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
CFDataRef CFDataCreateCopy(CFAllocatorRef allocator, CFDataRef theData);
CFMutableDataRef CFDataCreateMutable(CFAllocatorRef allocator, CFIndex capacity);
CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef allocator, CFIndex capacity,
                                         CFDataRef theData);

CFIndex CFDataGetLength(CFDataRef theData);
// Null for an empty buffer.
const UInt8* CFDataGetBytePtr(CFDataRef theData);
UInt8* CFDataGetMutableBytePtr(CFMutableDataRef theData);
// The range must lie inside the data.
void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8* buffer);

void CFDataSetLength(CFMutableDataRef theData, CFIndex length);
void CFDataAppendBytes(CFMutableDataRef theData, const UInt8* bytes, CFIndex length);
void CFDataReplaceBytes(CFMutableDataRef theData, CFRange range, const UInt8* newBytes,
                        CFIndex newLength);
void CFDataDeleteBytes(CFMutableDataRef theData, CFRange range);

// This stand-in's own, not Core Foundation's: the two let a buffer of bytes travel through
// data objects without a copy. Immutable data is indistinguishable from a copy when it
// shares a buffer that nobody changes, so the buffer must never change once it is given.
using CFDataBytes = std::shared_ptr<const std::string>;
// New immutable data over `bytes`; null gives empty data.
CFDataRef CFDataCreateWithSharedBytes(CFDataBytes bytes);
// The bytes of data as a buffer that stays unchanged, never null: immutable data's own
// buffer, or a copy of mutable data's bytes, which may change later.
CFDataBytes CFDataCopySharedBytes(CFDataRef theData);
