#pragma once

#include <QCursor>

// The custom mouse cursors of the 3-D view, made once per process.
class CursorSet {
public:
    static CursorSet* instance();

    // 1 pick box, 2 cross, 3 pick box with a red cross, 4 pick box with a
    // red struck-through circle; any other type the standard arrow. Valid for
    // the whole run.
    const QCursor& getCursor(int type) const;

private:
    CursorSet();

    QCursor _cursors[4];
    QCursor _arrow;
};
