#pragma once

// Saving the current document, and the question asked before it is dropped
// (closing the window, a new or another document).

// 1 when the caller must stop: the user cancelled, or the changes could not
// be written; 0 when it may go on (saved, discarded, or nothing to save).
int askSaveChanges();

// Writes the current document to its file, or to a file the user picks when
// `saveAs` is set or the document was never saved. True when it was written;
// `cancelled` tells a cancelled file dialog apart from a failed write, which
// is reported to the user here, once.
bool saveDocument(bool saveAs, bool& cancelled);
