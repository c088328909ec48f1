/*
 * Makes straight sketch segments through createSketchEntities and keeps typed pointers to them. A
 * single segment starts as a stub along x and is then stretched by setEndPoint, each change going
 * through changeSketchEntities; finish is the same change behind stricter checks. The templates
 * are defined here and instantiated at the bottom for the two segment types.
 */
#include "sketch/MakeSketchSegments.h"

#include "sketch/SketchDrawing.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchLine.h>

template <class Segment>
void MakeSketchSegments<Segment>::collectElementIds(std::set<xjdb::ElementId>& ids)
{
    for (Segment* segment : segments)
        if (segment)
            ids.insert(segment->getId());
}

template <class Segment>
bool MakeSketchSegments<Segment>::createSegments(const xjdb::ElementId& sketchId, const std::vector<Ends>& ends)
{
    if (!segments.empty())
        return false;
    std::vector<xj3d::SketchEntity*> made;
    const bool ok = createSketchEntities(
        *this, sketchId, static_cast<int>(ends.size()),
        [&](int i, xj3d::SketchEntity*& entity) {
            Segment* created = nullptr;
            const xj::ErrorStatus status = Segment::create(database, ends[i][0], ends[i][1], created);
            entity = created;
            return status;
        },
        made);
    if (!ok)
        return false;
    // Reached only when the whole batch succeeded, so a failure leaves segments empty. The cast
    // holds because the callback above made each entity as a Segment.
    for (xj3d::SketchEntity* entity : made)
        segments.push_back(static_cast<Segment*>(entity));
    return true;
}

template <class Segment>
bool MakeSketchSegment<Segment>::create(const xjdb::ElementId& sketchId, const xjge::Vector2& start)
{
    return this->createSegments(sketchId, {{start, start + xjge::Vector2(xj3d::kMinValue, 0.0)}});
}

template <class Segment>
bool MakeSketchSegment<Segment>::setEndPoint(const xjge::Vector2& point)
{
    Segment* const line = segment();
    if (!line || (point - line->getStartPoint()).length() < xj3d::kMinValue)
        return false;
    return changeSketchEntities(*this, {line}, [&] { return line->setEndPoint(point) == 0; });
}

template <class Segment>
bool MakeSketchSegment<Segment>::finish(const xjge::Vector2& point)
{
    // The base class depends on Segment, so its members are found only through this->.
    if (!this->getDatabase() || !this->getGroup() || !segment() || this->isCommitted())
        return false;
    return setEndPoint(point);
}

// The header declares these extern, so a further segment type needs a line in both places.
template class MakeSketchSegments<xj3d::SketchLine>;
template class MakeSketchSegments<xj3d::SketchCenterLine>;
template class MakeSketchSegment<xj3d::SketchLine>;
template class MakeSketchSegment<xj3d::SketchCenterLine>;
