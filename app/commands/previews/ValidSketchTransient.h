#pragma once

#include <xjdb/ElementId.h>

// While the cursor rests on a usable sketch: the sketch is drawn selected.
class ValidSketchTransient {
public:
    explicit ValidSketchTransient(const xjdb::ElementId& id);
    ~ValidSketchTransient();
    ValidSketchTransient(const ValidSketchTransient&) = delete;
    ValidSketchTransient& operator=(const ValidSketchTransient&) = delete;

    xjdb::ElementId id;
};
