#pragma once

#include "commands/GuiCmdMakeElement.h"

#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <array>
#include <set>
#include <vector>

namespace xj3d {
class SketchCenterLine;
class SketchLine;
}  // namespace xj3d

// The maker of straight sketch segments (lines or centre lines): all made
// together in one leaf of its group, their live changes merged into it.
template <class Segment>
class MakeSketchSegments : public GuiCmdMakeElement {
public:
    using GuiCmdMakeElement::GuiCmdMakeElement;
    using Ends = std::array<xjge::Vector2, 2>;

    void collectElementIds(std::set<xjdb::ElementId>& ids) override;

    // The segments made, in the order of their ends; empty until made.
    std::vector<Segment*> segments;

protected:
    // One segment per pair of ends, adopted into the sketch. False when
    // segments were made already or any of them fails.
    bool createSegments(const xjdb::ElementId& sketchId, const std::vector<Ends>& ends);
};

// The maker of one segment from a start point: made reaching kMinValue
// along x, then its end point set.
template <class Segment>
class MakeSketchSegment : public MakeSketchSegments<Segment> {
public:
    using MakeSketchSegments<Segment>::MakeSketchSegments;

    // The segment from start to start + (kMinValue, 0) in the sketch.
    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& start);
    // Refuses an end closer than kMinValue to the start.
    bool setEndPoint(const xjge::Vector2& point);
    // The accepted end: refused once the maker is committed or has lost its
    // database, group or segment.
    bool finish(const xjge::Vector2& point);

    Segment* segment() const { return this->segments.empty() ? nullptr : this->segments.front(); }
};

extern template class MakeSketchSegments<xj3d::SketchLine>;
extern template class MakeSketchSegments<xj3d::SketchCenterLine>;
extern template class MakeSketchSegment<xj3d::SketchLine>;
extern template class MakeSketchSegment<xj3d::SketchCenterLine>;
