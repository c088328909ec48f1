#pragma once

#include <QString>

class GuiCmdPrompt;

// The cursors of the solid commands' steps.
enum PickCursor { kArrowCursor = 0, kPickBoxCursor = 1, kCrossCursor = 2, kNoEntryCursor = 4 };

// Enters a step that picks an element: typed input emptied and hidden, the
// selection cleared, `text` as prompt without title, the pick-box cursor.
void enterPickStep(GuiCmdPrompt& prompt, const QString& text);
