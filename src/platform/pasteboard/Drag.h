#pragma once
// The part of the Drag Manager that pasteboards need: a drag carries a pasteboard.
// There are no drags on this platform beyond the ones made here; a drag reference that
// was not made by NewDragWithPasteboard, or is disposed of, gives badDragRefErr.

#include "platform/pasteboard/Pasteboard.h"

typedef struct OpaqueDragRef* DragRef;

// The drag keeps a retain on the pasteboard until it is disposed of.
OSStatus NewDragWithPasteboard(PasteboardRef inPasteboard, DragRef* outDrag);
OSStatus DisposeDrag(DragRef theDrag);
// The drag's pasteboard, not retained for the caller.
OSStatus GetDragPasteboard(DragRef theDrag, PasteboardRef* outPasteboard);
