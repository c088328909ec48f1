#pragma once

#include <xj/ErrorStatus.h>
#include <xj3d/Export.h>
#include <xj3d/SketchProfile.h>

#include <Geom_Curve.hxx>
#include <Standard_Handle.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <map>
#include <vector>

namespace xj3d {

class Sketch;
class SketchCurve;

// One edge built from a sketch curve, tied to the sketch entity it came
// from; the naming of generated faces reads these records.
struct ProfileEdge {
    TopoDS_Edge edge;        // as it stands in the built wire or face
    uint32_t entityId = 0;   // value of the entity's element id
    // On the record of a wire's last edge: the index, in the same record
    // vector, of that wire's first record; -1 on every other record.
    int64_t wireStart = -1;
};

// One section or loop: a wire and the records of its edges. The wire is null
// for the point section of a loft.
struct ProfileWire {
    TopoDS_Wire wire;
    std::vector<ProfileEdge> edges;
};

// Result of makeProfileFace: status 0 and the face, or an error and a null shape.
struct ProfileFaceResult {
    xj::ErrorStatus status = 0;
    TopoDS_Shape face;
};

// Curves are keyed by the address of the curve object itself: building wires
// and faces, reversing edges and moving shapes without copying keep pointing
// at the same curve object, so an edge found in a later shape maps back to
// its entity through the curve it carries.
struct CurveAddressLess {
    bool operator()(const opencascade::handle<Geom_Curve>& a, const opencascade::handle<Geom_Curve>& b) const
    {
        return a.get() < b.get();
    }
};
using CurveEntityMap = std::map<opencascade::handle<Geom_Curve>, uint32_t, CurveAddressLess>;

// Turns sketch curves into Open CASCADE edges on the sketch plane and, when
// recording, remembers which entity each edge's curve came from. Made on the
// stack for one conversion.
class XJ3D_API SketchShapeBuilder {
public:
    SketchShapeBuilder(const Sketch* sketch, bool record);

    // The curve on the sketch plane; null for a kind that is not converted
    // (points, centre lines), a degenerate curve, or an invalid plane.
    opencascade::handle<Geom_Curve> makeCurve(const SketchCurve* curve) const;
    // Null when there is no curve or Open CASCADE cannot make the edge.
    TopoDS_Edge makeEdge(const SketchCurve* curve);

    const CurveEntityMap& getCurveMap() const { return _curveMap; }

private:
    const Sketch* _sketch;
    bool _record;
    CurveEntityMap _curveMap;
};

// Appends a record for every edge of the wire or face whose curve is in the
// map, in exploration order.
XJ3D_API void collectProfileEdges(const TopoDS_Shape& shape, const CurveEntityMap& curveMap,
                                  std::vector<ProfileEdge>& records);

// The planar face of one profile face: outer boundary counter-clockwise and
// holes clockwise about the sketch normal. `records` is cleared first and
// holds the face's edge records on success. 1201 for a face without an outer
// loop, 1100 when Open CASCADE cannot build a wire or the face, 1101 for a
// null wire or face.
XJ3D_API ProfileFaceResult makeProfileFace(const Sketch* sketch, const SketchProfile::Face& face,
                                           std::vector<ProfileEdge>& records);

// One oriented wire per loop of the face, outer loop first, each with its own
// records. `wires` is cleared first and filled only on success. Codes as
// makeProfileFace.
XJ3D_API xj::ErrorStatus makeProfileWires(const Sketch* sketch, const SketchProfile::Face& face,
                                          std::vector<ProfileWire>& wires);
// The same, each wire moved by the transformation unless it is the
// identity; the records follow their edges.
XJ3D_API xj::ErrorStatus makeProfileWires(const Sketch* sketch, const SketchProfile::Face& face,
                                          const gp_Trsf& transformation, std::vector<ProfileWire>& wires);

}  // namespace xj3d
