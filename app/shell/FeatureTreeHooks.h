#pragma once

// Calls of the feature tree into the command framework and the boolean
// kernel that are not there yet. Each is a stand-in with a harmless answer
// until its owner provides the real call; the tree already calls them at the
// right moments.

#include <xjdb/ElementId.h>

#include <list>

namespace xjdb {
class Element;
}

namespace treehooks {

// Hands a clicked row to the running interactive command (ignored for now).
void forwardTreeElementClick(const xjdb::ElementId& id);

bool canCopyElements(const std::list<const xjdb::Element*>& elements);
bool canPasteElements();
// 0 on success, else a code for showCopyError.
int copySelectionToClipboard();
void showCopyError(int code);
void pasteFromClipboard();

// Releases the target and tools of a boolean (elementClasses::isBoolean);
// its result is not used.
void cancelBoolean(xjdb::Element* element);

}  // namespace treehooks
