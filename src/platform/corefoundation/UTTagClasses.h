#pragma once
// The tag classes of type identifiers. The same string objects are exported by name by
// the bundle "com.apple.CoreFoundation"; they exist once and are never freed.

#include "platform/corefoundation/CFBase.h"

extern const CFStringRef kUTTagClassOSType;             // "com.apple.ostype"
extern const CFStringRef kUTTagClassNSPboardType;       // "com.apple.nspboard-type"
extern const CFStringRef kUTTagClassFilenameExtension;  // "public.filename-extension"
extern const CFStringRef kUTTagClassMIMEType;           // "public.mime-type"
