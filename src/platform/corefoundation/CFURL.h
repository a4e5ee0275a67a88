#pragma once
// URLs: text parsed into its parts, optionally relative to a base URL; file URLs to and
// from file-system paths. See CoreFoundation.h for how file URLs map to paths.

#include "platform/corefoundation/CFBase.h"

CFTypeID CFURLGetTypeID();

enum CFURLPathStyle : CFIndex {
    kCFURLPOSIXPathStyle = 0,
    kCFURLHFSPathStyle = 1,
    kCFURLWindowsPathStyle = 2
};

// Null when the text is not a well-formed URL (it may hold only URL characters and
// complete percent-escapes). baseURL may be null.
CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef URLString, CFURLRef baseURL);
// An absolute file URL for a path; a relative path is taken relative to the current
// folder. The Windows style is not supported (null), nor is an empty path.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory);
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean isDirectory);
// The absolute URL with the component added to its path; query and fragment are kept.
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory);
// The URL resolved against its base (the URL itself, retained, when it has none).
CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL);

// The path of a file URL, percent-escapes decoded, NUL-terminated, into the buffer. False
// for a URL that is not a file URL on this machine (see CoreFoundation.h), whose path
// holds an escaped NUL, or that does not fit.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                         CFIndex maxBufLen);
// The same path, of the absolute URL, as a string (POSIX style only), or null.
CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle);

// The URL's own text, as given; not retained for the caller.
CFStringRef CFURLGetString(CFURLRef anURL);
CFURLRef CFURLGetBaseURL(CFURLRef anURL);
// True when the URL has a scheme followed by "/"; a relative URL is decomposable when its
// base is, or when it has none.
Boolean CFURLCanBeDecomposed(CFURLRef anURL);

// The parts of the absolute URL; null when absent. Host, user name and password are
// decoded; the net location and scheme are as written. The query comes without "?";
// with charactersToLeaveEscaped null it stays as written, else its escapes are decoded
// except those of the characters listed.
CFStringRef CFURLCopyScheme(CFURLRef anURL);
CFStringRef CFURLCopyNetLocation(CFURLRef anURL);
CFStringRef CFURLCopyHostName(CFURLRef anURL);
CFStringRef CFURLCopyUserName(CFURLRef anURL);
CFStringRef CFURLCopyPassword(CFURLRef anURL);
CFStringRef CFURLCopyQueryString(CFURLRef anURL, CFStringRef charactersToLeaveEscaped);
// The port, or -1 when none is given.
SInt32 CFURLGetPortNumber(CFURLRef anURL);
