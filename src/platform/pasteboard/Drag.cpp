/*
 * Each drag is a heap object holding one retain on its pasteboard, and it is recorded in a
 * process-wide set, so every call checks a reference against that set before touching it.
 */
#include "platform/pasteboard/Drag.h"

#include <set>

struct OpaqueDragRef {
    PasteboardRef pasteboard;
};

namespace {

// The drags alive, so that a stale or made-up reference is told apart from a drag.
std::set<DragRef>& LiveDrags() {
    static std::set<DragRef> drags;
    return drags;
}

}  // namespace

OSStatus NewDragWithPasteboard(PasteboardRef inPasteboard, DragRef* outDrag) {
    if (!inPasteboard || !outDrag) return paramErr;
    CFRetain(inPasteboard);
    *outDrag = new OpaqueDragRef{inPasteboard};
    LiveDrags().insert(*outDrag);
    return 0;
}

OSStatus DisposeDrag(DragRef theDrag) {
    // Erasing first means a second DisposeDrag of the same reference finds nothing and gives
    // badDragRefErr rather than releasing the pasteboard again.
    if (LiveDrags().erase(theDrag) == 0) return badDragRefErr;
    CFRelease(theDrag->pasteboard);
    delete theDrag;
    return 0;
}

OSStatus GetDragPasteboard(DragRef theDrag, PasteboardRef* outPasteboard) {
    // The reference is looked up before it is dereferenced, so a disposed-of drag is refused.
    if (!LiveDrags().contains(theDrag)) return badDragRefErr;
    if (!outPasteboard) return paramErr;
    *outPasteboard = theDrag->pasteboard;
    return 0;
}
