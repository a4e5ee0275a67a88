/*
 * Defines the four UT tag-class string constants, each made once during static initialization from
 * its UTF-8 text.
 */
#include "platform/corefoundation/UTTagClasses.h"

#include "platform/corefoundation/CFStringConvenience.h"

const CFStringRef kUTTagClassOSType = CFStringCreateWithUTF8("com.apple.ostype");
const CFStringRef kUTTagClassNSPboardType = CFStringCreateWithUTF8("com.apple.nspboard-type");
const CFStringRef kUTTagClassFilenameExtension =
    CFStringCreateWithUTF8("public.filename-extension");
const CFStringRef kUTTagClassMIMEType = CFStringCreateWithUTF8("public.mime-type");
