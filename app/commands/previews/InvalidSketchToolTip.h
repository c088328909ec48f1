#pragma once

#include <xjdb/ElementId.h>

#include <QString>

// While the cursor rests on a sketch that cannot be used: a tool tip for up
// to three seconds, gone when the object is dropped.
class InvalidSketchToolTip {
public:
    InvalidSketchToolTip(const xjdb::ElementId& id, const QString& text);
    ~InvalidSketchToolTip();
    InvalidSketchToolTip(const InvalidSketchToolTip&) = delete;
    InvalidSketchToolTip& operator=(const InvalidSketchToolTip&) = delete;

    xjdb::ElementId id;
};
