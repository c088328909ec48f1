#pragma once

#include <xj3d/ShapeMap.h>
#include <xj3d/TopoShapeComparer.h>

#include <gp_Trsf.hxx>

#include <memory>

class BRepAlgoAPI_BooleanOperation;

namespace xj3d {

class TopoNaming;

// Comparer of a fuse, cut or common. The old shape is the compound of the
// operation's first argument and first tool; what belongs to the argument is
// told apart from what belongs to the tool, so that an image shared by both
// takes the argument's name.
class XJ3D_API BooleanTopoShapeComparer : public TopoShapeComparer {
public:
    // How the pieces of a face or edge that the operation splits are
    // numbered. Both ways number a piece by what bounds it alone, given the
    // names of the old shapes (SplitOrder.h): the same in every rebuild and
    // in every process, whatever order the faces came in and whichever other
    // pieces there are, never in the order of the operation's history,
    // which follows where Open CASCADE allocated what it made. History puts
    // the number after the old name, as a tool's boolean always did; Placed,
    // for a pattern's copies, after kGeneratedIndexBase, which names a piece
    // after the pattern, so that a tool's number is never taken for one of
    // them. Several section edges of one face pair are numbered the same
    // way.
    enum class SplitOrder { History, Placed };

    // Standard_NoSuchObject when the operation has no argument or no tool.
    // Placed, `toolPlacement` is how a pattern placed its copy, the tool:
    // the pieces of the tool's faces and edges and the section edges it
    // makes are read about the copy where it turns or mirrors it. The
    // argument's pieces are read in the world, but those of a face or edge
    // `argumentPlacements` holds, an earlier copy's, about that copy, placed
    // as it gives. `names` names the argument's and the tool's faces and
    // edges (the table the result is renamed in, the tool's names merged);
    // without it the pieces are told apart by place alone. History, a
    // `toolPlacement` is where a Move, Rotate or Mirror feature placed the
    // tool, read as a copy's is. `placedByFeature`: such a feature's
    // placement is part of `toolPlacement` and of each of
    // `argumentPlacements`.
    explicit BooleanTopoShapeComparer(BRepAlgoAPI_BooleanOperation& operation,
                                      SplitOrder order = SplitOrder::History,
                                      const gp_Trsf& toolPlacement = gp_Trsf(),
                                      const ShapeMap<gp_Trsf>* argumentPlacements = nullptr,
                                      const TopoNaming* names = nullptr, bool placedByFeature = false);
    ~BooleanTopoShapeComparer() override;

protected:
    void mapSubShapes() override;
    void matchModified() override;
    void matchGenerated() override;

private:
    class Bounds;
    Bounds& bounds();

    BRepAlgoAPI_BooleanOperation* _booleanOperation;
    SplitOrder _order;
    gp_Trsf _toolPlacement;
    const ShapeMap<gp_Trsf>* _argumentPlacements;
    ShapeSet _argumentFaces;
    ShapeSet _argumentEdges;
    const TopoNaming* _names;
    bool _placedByFeature;
    std::unique_ptr<Bounds> _bounds;
};

}  // namespace xj3d
