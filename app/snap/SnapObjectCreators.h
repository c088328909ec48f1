#pragma once

#include <xjdb/ElementId.h>

#include <list>
#include <memory>

class TopoDS_Shape;

namespace xjap {
class SnapObject;
}
namespace xjdb {
class Element;
}

using SnapObjectList = std::list<std::shared_ptr<xjap::SnapObject>>;

// Turns one kind of element into its snap points; an element of another
// kind gives none.
class ElemSnapObjectCreator {
public:
    virtual ~ElemSnapObjectCreator() = default;
    virtual SnapObjectList createSnapObjects(const xjdb::Element* element) const = 0;
};

// Datum planes: nothing to snap to.
class EmptySnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

// Vertices of the solid's shape, and centres (plus quadrant points for full
// circles) of its circular edges of at least half a turn.
class SolidSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

class BooleanSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

// The whole sketch: ends, centres and quadrant points of its curves.
class SketchSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

class SketchPointSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

class SketchLineSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

class SketchCenterLineSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

class SketchCircleSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

class SketchArcSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

class SketchEllipseSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

class SketchEllipseArcSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

class SketchSplineSnapObjectCreator : public ElemSnapObjectCreator {
public:
    SnapObjectList createSnapObjects(const xjdb::Element* element) const override;
};

// The snap points of a shape owned by the element `id`: every vertex (end
// points), then for each circular edge spanning at least half a turn its
// centre, and for a full circle also its four quadrant points. Empty for a
// null shape or when Open CASCADE fails while walking it.
SnapObjectList shapeSnapPoints(const xjdb::ElementId& id, const TopoDS_Shape& shape);
