#pragma once
// The null object, a placeholder in collections. It exists once and is never freed.

#include "platform/corefoundation/CFBase.h"

extern const CFNullRef kCFNull;

CFTypeID CFNullGetTypeID();
