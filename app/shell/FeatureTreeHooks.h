#pragma once

// Calls of the feature tree into the command framework: the running
// command's tree clicks and the clipboard.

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

}  // namespace treehooks
