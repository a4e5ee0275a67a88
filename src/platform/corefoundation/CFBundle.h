#pragma once
// Bundles: the built-in system bundles with their exported data symbols, the
// application's own bundle, and folders opened as bundles. See CoreFoundation.h.

#include "platform/corefoundation/CFArray.h"
#include "platform/corefoundation/CFBase.h"
#include "platform/corefoundation/CFDictionary.h"
#include "platform/corefoundation/CFURL.h"

CFTypeID CFBundleGetTypeID();

// Not retained for the caller; null when no bundle has the identifier.
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID);
CFBundleRef CFBundleGetMainBundle();
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
CFArrayRef CFBundleCreateBundlesFromDirectory(CFAllocatorRef allocator, CFURLRef directoryURL,
                                              CFStringRef bundleType);

// The address of the exported data symbol (for a string constant: the address of the
// variable that holds the CFStringRef), or null when the bundle exports no such name.
void* CFBundleGetDataPointerForName(CFBundleRef bundle, CFStringRef symbolName);
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
Boolean CFBundleLoadExecutable(CFBundleRef bundle);

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
CFURLRef CFBundleCopyPrivateFrameworksURL(CFBundleRef bundle);
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
CFURLRef CFBundleCopySupportFilesDirectoryURL(CFBundleRef bundle);
// The resource file name.type in the resources folder (inside subDirName when given),
// or null when there is no such file. resourceType may be null.
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                 CFStringRef resourceType, CFStringRef subDirName);
