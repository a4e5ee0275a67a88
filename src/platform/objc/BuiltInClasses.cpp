// The classes this runtime provides, in the order they are defined: a class is defined
// after its superclass.

#include "platform/objc/ClassBuilding.h"

namespace objc_internal {

void DefineBuiltInClasses() {
    DefineFoundationClasses();
    DefineExceptionClass();
    DefinePasteboardClass();
    DefinePasteboardItemClass();
}

}  // namespace objc_internal
