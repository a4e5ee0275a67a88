#pragma once
// The type-identifier functions of the platform, with its names and ownership rules: a
// Copy or Create function returns a new string with one retain for the caller, or null.
// The behaviour behind them is described in TypeIdentifiers.h; tag classes are the
// constants of platform/corefoundation/UTTagClasses.h. A null argument where a string is
// required gives null (or false).

#include "platform/corefoundation/CFBase.h"

Boolean UTTypeConformsTo(CFStringRef inUTI, CFStringRef inConformsToUTI);
CFStringRef UTTypeCopyPreferredTagWithClass(CFStringRef inUTI, CFStringRef inTagClass);
// inConformingToUTI may be null: no constraint.
CFStringRef UTTypeCreatePreferredIdentifierForTag(CFStringRef inTagClass, CFStringRef inTag,
                                                  CFStringRef inConformingToUTI);
