#pragma once
// The two Boolean objects. They exist once and are never freed.

#include "platform/corefoundation/CFBase.h"

extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;

CFTypeID CFBooleanGetTypeID();
Boolean CFBooleanGetValue(CFBooleanRef boolean);
