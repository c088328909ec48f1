#pragma once

#include <xjdb/ElementId.h>

#include <QString>

// What a command shows while the cursor rests on a sketch it may take: each
// mark does its work when made and undoes it when dropped, so a command
// holds it exactly as long as the cursor stays on that sketch.

// Paints the sketch's scene node in the selection colour.
class ValidSketchTransient {
public:
    explicit ValidSketchTransient(const xjdb::ElementId& id);
    ~ValidSketchTransient();
    ValidSketchTransient(const ValidSketchTransient&) = delete;
    ValidSketchTransient& operator=(const ValidSketchTransient&) = delete;

    const xjdb::ElementId& getId() const { return id; }

private:
    xjdb::ElementId id;
};

// Tells why the sketch cannot be taken: a tool tip at the cursor for three
// seconds, hidden when the mark is dropped.
class InvalidSketchToolTip {
public:
    InvalidSketchToolTip(const xjdb::ElementId& id, const QString& text);
    ~InvalidSketchToolTip();
    InvalidSketchToolTip(const InvalidSketchToolTip&) = delete;
    InvalidSketchToolTip& operator=(const InvalidSketchToolTip&) = delete;

    const xjdb::ElementId& getId() const { return id; }

private:
    xjdb::ElementId id;
};
