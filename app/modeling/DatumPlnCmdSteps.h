#pragma once

// The step entries and picks every datum-plane command shares. Entering any
// step empties the typed text and drops the 3-D snap result first.

#include <QString>

#include <memory>

class GuiCommand;
class SelectPreview;
class SelectionSetHighlightor;

namespace xjap {
class Selection;
}

// A picking step: the selection cleared, typed input hidden, the prompt
// without title, the pick-box cursor.
void enterDatumPickStep(GuiCommand& command, const QString& prompt);
// A value step: the selection cleared, typed input shown, prompt and title,
// the cross cursor.
void enterDatumValueStep(GuiCommand& command, const QString& prompt, const QString& title);
// No step: typed input hidden, prompt and title emptied.
void enterNoDatumStep(GuiCommand& command);

// The hovered selection on a left release, the hover dropped; the null
// selection when nothing was hovered.
xjap::Selection takeHovered(std::shared_ptr<SelectPreview>& hover);
// Makes the highlighter hold exactly the selection.
void holdOnly(SelectionSetHighlightor* picked, const xjap::Selection& selection);
