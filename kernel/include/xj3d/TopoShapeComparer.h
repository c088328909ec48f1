#pragma once

#include <xj3d/Export.h>
#include <xj3d/ShapeMap.h>

#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <vector>

class BRepBuilderAPI_MakeShape;

namespace xj3d {

// A number of a fromOne entry above this stands for the feature id followed
// by the number minus this base.
constexpr uint32_t kGeneratedIndexBase = 10000000;

// What one operation did to the edges or to the faces of a shape. Every table
// visits its entries in insertion order, which is the order of the
// enumerations and histories that filled it.
struct XJ3D_API ShapeMatches {
    struct FromOne {
        TopoDS_Shape source;
        uint32_t number = 0;
    };
    struct FromTwo {
        TopoDS_Shape first;
        TopoDS_Shape second;
        uint32_t number = 0;
        // The two faces along an edge play the same part: the name lists
        // them by their own names, not in the order given.
        bool unordered = false;
    };
    // A shape named after a set of sources, which the name lists by their
    // own names, so the order they were found in does not matter.
    struct FromMany {
        ShapeSet sources;
        uint32_t number = 0;
    };

    // Old sub-shapes that are also sub-shapes of the new shape.
    ShapeSet same;
    // Old sub-shapes that are gone without an image.
    ShapeSet deleted;
    // Old shape -> its single image.
    ShapeMap<TopoDS_Shape> modified;
    // New shape -> what it is named after.
    ShapeMap<FromOne> fromOne;
    ShapeMap<FromTwo> fromTwo;
    ShapeMap<FromMany> fromMany;
    // Further entries of a new shape of fromOne or fromTwo that several old
    // shapes lead to (the edge between the faces a fillet makes from two
    // edges is reached from both). The shape takes the smallest of the
    // names they give, so the order the old shapes came in does not matter.
    ShapeMap<std::vector<FromOne>> fromOneOthers;
    ShapeMap<std::vector<FromTwo>> fromTwoOthers;
};

// Reads the history of one finished Open CASCADE operation and sorts the
// edges and faces of the shape before and after it into two ShapeMatches
// records, from which TopoNaming::updateNames renames the solid. Only the
// history and the topology are read, never the geometry.
class XJ3D_API TopoShapeComparer {
public:
    // The operation must be done and must outlive the comparer.
    TopoShapeComparer(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& oldShape);
    virtual ~TopoShapeComparer();
    TopoShapeComparer(const TopoShapeComparer&) = delete;
    TopoShapeComparer& operator=(const TopoShapeComparer&) = delete;

    // Runs the matching steps once.
    void compare();

    const ShapeMatches& edgeMatches() const { return _edgeMatches; }
    const ShapeMatches& faceMatches() const { return _faceMatches; }
    const TopoDS_Shape& oldShape() const { return _oldShape; }
    const TopoDS_Shape& newShape() const { return _newShape; }

protected:
    // For comparers that build their old shape themselves.
    explicit TopoShapeComparer(BRepBuilderAPI_MakeShape& operation);

    virtual void mapSubShapes();
    virtual void matchUnchanged();
    virtual void collectUnmatched();
    virtual void matchModified() {}
    virtual void matchGenerated() {}
    // Names the new edges that the other steps left out after the faces
    // around them.
    virtual void finish();

    BRepBuilderAPI_MakeShape* _operation;
    TopoDS_Shape _oldShape;
    TopoDS_Shape _newShape;
    TopTools_IndexedMapOfShape _oldEdgeIndex;
    TopTools_IndexedMapOfShape _newEdgeIndex;
    TopTools_IndexedMapOfShape _oldFaceIndex;
    TopTools_IndexedMapOfShape _newFaceIndex;
    ShapeMatches _edgeMatches;
    ShapeMatches _faceMatches;

private:
    bool _compared = false;
};

}  // namespace xj3d
