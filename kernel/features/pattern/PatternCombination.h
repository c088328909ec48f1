// All copies of a pattern combined with the host's shape in one general fuse
// or cut, named as the copy-by-copy combination names them.
#pragma once

#include <xj3d/Export.h>
#include <xj3d/ShapeResult.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/ElementImpl.h>

#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <vector>

class BRepBuilderAPI_MakeShape;

namespace xj3d {

namespace detail {

// A copy as the combination takes it: its shape and the names of its faces
// and edges.
struct CopyToCombine {
    const TopoDS_Shape* shape;
    const TopoNaming* naming;
    // The copy's frame, the move that placed the source there after the
    // source's own placement: its pieces are ranked about it (SplitOrder.h).
    const gp_Trsf* frame;
};

// What the one operation gives back when it can stand for the copies
// combined one by one: the result, its names and, per copy in order, the
// encoded names of its faces in the result (as the tool-face read-out of the
// copy's own combination gives them, possibly empty).
struct CombinedCopies {
    TopoDS_Shape shape;
    TopoNaming naming;
    std::vector<std::vector<uint32_t>> copyFaces;
};

// Cuts every copy from `input` or fuses every copy into it (and simplifies)
// in one general operation, then names the result in `combined.naming` as
// the combination of the copies one by one (each renaming under `element`'s
// id) would name it from `naming`, and returns true. When that naming cannot
// be told from the operation's arrangement (PatternArrangement.h), or when
// Open CASCADE fails, it returns false: the caller then combines the copies
// one by one. Nothing is recorded for the element. With
// `refuseEdgesOfNoLength`, a result with a new edge of no length to speak of
// (copies all but tangent where a face of the host ends) is refused too.
// `placedByFeature`: the copies' frames hold a turn by the source's own
// features (SplitOrder.h).
bool combineInOneOperation(const xjdb::ElementImpl& element, const TopoDS_Shape& input, const TopoNaming& naming,
                           const std::vector<CopyToCombine>& copies, bool cut, CombinedCopies& combined,
                           bool refuseEdgesOfNoLength = false, bool placedByFeature = false);

// True when two cylindrical faces of the shapes, each less than a whole
// turn, lie on one cylinder within `tolerance` but with their seams in
// different places (pieces of walls of turned copies standing exactly on
// one another). Fusing such walls, Open CASCADE's simplification can run
// on without end unless the walls are joined last (combineInOneOperation
// does).
bool cylindersSeamedApart(const std::vector<const TopoDS_Shape*>& shapes, double tolerance);

// The same told of the walls of different copies of a pattern that share
// some of their cylinder (not only meet), the walls inside each copy (a
// tool's holes) included: each copy is `copy` moved by one of `moves`
// (`copy` itself by the identity), and the host `host` (with the pattern's
// source already in it) counts as one more copy. Walls of one copy, or of
// the host alone, are not compared with one another.
XJ3D_API bool copyWallsSeamedApart(const TopoDS_Shape& host, const TopoDS_Shape& copy,
                                   const std::vector<gp_Trsf>& moves, double tolerance);

// Which way the last combination of several copies went.
enum class CombinationWay { None, OneOperation, CopyByCopy };

// Test hooks: forces the copy-by-copy combination (for a comparison of the
// two ways), and tells which way the last pattern rebuild took.
XJ3D_API void forceCopyByCopy(bool forced);
XJ3D_API bool isCopyByCopyForced();
XJ3D_API CombinationWay lastCombinationWay();
void noteCombinationWay(CombinationWay way);
// Whether the copy-by-copy combination of the last pattern rebuild gave an
// invalid solid (and so was not kept).
XJ3D_API bool lastLoopWasInvalid();
void noteLoopInvalid(bool invalid);

// The rebuild of one host's chain of modifications, watched for a pattern
// that combined its copies in one operation. What follows names alike after
// either way (the pieces a later operation splits are told apart by what
// bounds them), but an offset after it can succeed on the faces in one order
// and fail in another: a shell that fails there has the chain built again
// with every pattern's copies one by one (`isOneOperationRefused`), and that
// outcome stands. A watch lives for one pass over the chain; watches nest (a
// tool's own chain) and each gives back the one around it when it ends.
class ChainWatch {
public:
    struct State {
        bool refused = false;
        bool oneOperation = false;
    };

    explicit ChainWatch(bool refuseOneOperation = false);
    ~ChainWatch();
    ChainWatch(const ChainWatch&) = delete;
    ChainWatch& operator=(const ChainWatch&) = delete;
    // Whether a pattern of the chain took the one operation in this pass.
    bool oneOperationTaken() const;

private:
    State _outer;
};
bool isOneOperationRefused();
// A pattern of the chain being rebuilt took the one operation.
void noteOneOperationTaken();

}  // namespace detail
}  // namespace xj3d
