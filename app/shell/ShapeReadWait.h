#pragma once

// Imports read their files in the kernel's reader program, inside the
// rebuild that ends the import's transaction or a file path's edit. While
// the reader runs, the program waits in an event loop of its own: the
// window keeps drawing, but no input reaches the document (no command,
// selection, property edit or shortcut), Esc stops the read (the reader is
// killed and the read fails as a refused file does), and a request to close
// the main window first stops the read, then closes the window as asked
// once the failed import has been reported.

// Installs the wait as the kernel's, for the rest of the run; once is
// enough, again does nothing.
void installShapeReadWait();

// True while a read waits for the reader.
bool shapeReadWaiting();
