#pragma once
// Cocoa.NSData: a Cocoa data object, which is the Core Foundation data object itself, so
// the data wrapper serves for both.

#include "wrappers/CoreFoundation/CFData.h"

namespace Cocoa {

class NSData : public CoreFoundation::CFData {
public:
    using CoreFoundation::CFData::CFData;
};

}  // namespace Cocoa
