#pragma once

#include <string>

class QEvent;

// Imports read their files in the kernel's reader program, inside the
// rebuild that ends the import's transaction or a file path's edit. While
// the reader runs, the program waits in an event loop of its own: the
// window keeps drawing, with a busy cursor and the file being read named in
// the status bar, but no input reaches the document (no command, selection,
// property edit or shortcut), Esc stops the read (the reader is killed and
// the read fails as a refused file does), and a request to close the main
// window first stops the read, then closes the window as asked once the
// failed import has been reported.
//
// No input is left half-done by a read: a button or key released during
// the read whose press was not itself held back reaches the window after
// that press, so that the widget which got the press gets its release too;
// a press held back during the read takes its release with it. Commands
// asked for during the read run after it, in the order asked.

// Installs the wait as the kernel's, for the rest of the run; once is
// enough, again does nothing.
void installShapeReadWait();

// True while a read waits for the reader.
bool shapeReadWaiting();

// Names the file that the reads started during its life read, for the
// status bar; the import and the file path's edit set it around the rebuild
// that reads. Its end also ends what the window shows of a read.
class ShapeReadName {
public:
    explicit ShapeReadName(const std::wstring& path);
    ~ShapeReadName();
    ShapeReadName(const ShapeReadName&) = delete;
    ShapeReadName& operator=(const ShapeReadName&) = delete;

private:
    std::wstring previous;
};

// The program's QApplication sees every event before Qt delivers it; these
// are its part of the wait.

// Holds a command asked for while a read waits, to run once the read is
// over after those held before it; false when no read waits.
bool holdCommandDuringShapeRead(const std::string& commandName);

// Lives as long as Qt delivers `event` (whatever it is): a press during
// whose delivery a read ran gets the releases held back by that read once
// it has been delivered.
class ShapeReadPressDelivery {
public:
    explicit ShapeReadPressDelivery(const QEvent* event);
    ~ShapeReadPressDelivery();
    ShapeReadPressDelivery(const ShapeReadPressDelivery&) = delete;
    ShapeReadPressDelivery& operator=(const ShapeReadPressDelivery&) = delete;

private:
    bool tracked = false;
};
