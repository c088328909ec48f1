#pragma once

// The element clipboard as the commands, the selection command and the
// feature tree use it. The clipboard keeps one copy tagged with the editing
// context it was made in: "sketch" inside the sketch environment, the empty
// name elsewhere, so sketch entities are only offered inside a sketch.

#include <list>
#include <string>

namespace xjdb {
class Database;
class Element;
class ElementId;
}  // namespace xjdb
namespace xj3d {
class Sketch;
}

// "sketch" while a sketch is edited, else the empty name.
std::string clipboardContextName();

// An element may be copied unless it is an imported solid, or an owned
// modification or an owned cut solid.
bool canCopyElement(const xjdb::Element* element);
// At least one element of the list may be copied.
bool canCopyElements(const std::list<xjdb::Element*>& elements);
// The clipboard holds data for the current context.
bool canPasteElements();

// 0 done (also: nothing selected), 1 failed (also: no document), 2 nothing
// selected may be copied.
int copySelectionToClipboard();
// 0 done (also: nothing to paste for this context), 1 failed. The copies are
// one undo step; inside a sketch they join the edited sketch.
int pasteFromClipboard();

// Critical boxes: 1 "Copy error.", 2 "The elements does not support
// copying."; other codes show nothing.
void showCopyError(int code);
// 1 "Paste error."; other codes show nothing.
void showPasteError(int code);

// Takes pasted elements that belong to no transaction out of the database
// again (they were entered into its tables when they were made).
void removeUncommittedElements(xjdb::Database* database, const std::list<xjdb::Element*>& elements);
