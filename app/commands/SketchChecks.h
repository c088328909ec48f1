#pragma once

#include <xjdb/ElementId.h>
#include <xjge/Vector3.h>

#include <QString>

namespace xjdb {
class Database;
}
namespace xj3d {
class Sketch;
}

// Checks that commands run on a sketch before they use it as a profile, a
// path, a revolution profile, a loft section or a helix base. On failure the
// out text is the translated message of the reason's status code, ready for
// the user; on success it is left as it was.

// The origin of the sketch's plane; the zero vector when the id names no
// sketch of the database.
xjge::Vector3 getSketchOrigin(const xjdb::Database* database, const xjdb::ElementId& id);

// Whether the database holds a sketch that no feature has taken yet.
bool hasFreeSketch(const xjdb::Database* database);

// Closed loops that bound faces (reason 1201 unless the analysis names one).
bool checkProfileSketch(const xj3d::Sketch* sketch, QString& text);
// A profile with exactly one centre line as its axis (default reason 1201).
bool checkRevolutionSketch(const xj3d::Sketch* sketch, QString& text);
// One open or closed chain of curves (default reason 1161).
bool checkPathSketch(const xj3d::Sketch* sketch, QString& text);

// The sketch holds one entity, and it is a point.
bool isSinglePointSketch(const xj3d::Sketch* sketch);
// A single-point sketch (the text untouched), or else a profile.
bool checkPointOrProfileSketch(const xj3d::Sketch* sketch, QString& text);

// Exactly one circle among the sketch's curves that are neither construction
// curves nor centre lines (reason 1702; 1201 for a sketch without database).
bool checkHelixSketch(const xj3d::Sketch* sketch, QString& text);
