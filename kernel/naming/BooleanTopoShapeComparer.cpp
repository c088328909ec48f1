// Naming through a fuse, cut or common.

#include <xj3d/BooleanTopoShapeComparer.h>
#include <xj3d/TopoNaming.h>

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepBuilderAPI_MakeShape.hxx>
#include <BRep_Builder.hxx>
#include <Standard_NoSuchObject.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ComparerSteps.h"
#include "PieceNumbers.h"

namespace xj3d {

using detail::ShapePair;
using detail::firstNumber;

BooleanTopoShapeComparer::BooleanTopoShapeComparer(BRepAlgoAPI_BooleanOperation& operation, SplitOrder order,
                                                   const gp_Trsf& toolPlacement,
                                                   const ShapeMap<gp_Trsf>* argumentPlacements,
                                                   const TopoNaming* names, bool placedByFeature)
    : TopoShapeComparer(operation),
      _booleanOperation(&operation),
      _order(order),
      _toolPlacement(toolPlacement),
      _argumentPlacements(argumentPlacements),
      _names(names),
      _placedByFeature(placedByFeature)
{
    if (operation.Arguments().IsEmpty() || operation.Tools().IsEmpty())
        throw Standard_NoSuchObject("NCollection_List::First");
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    builder.Add(compound, operation.Arguments().First());
    builder.Add(compound, operation.Tools().First());
    _oldShape = compound;
}

void BooleanTopoShapeComparer::mapSubShapes()
{
    TopoShapeComparer::mapSubShapes();
    const TopoDS_Shape& argument = _booleanOperation->Arguments().First();
    TopTools_IndexedMapOfShape faces;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(argument, TopAbs_FACE, faces);
    TopExp::MapShapes(argument, TopAbs_EDGE, edges);
    for (int i = 1; i <= faces.Extent(); ++i)
        _argumentFaces.add(faces(i));
    for (int i = 1; i <= edges.Extent(); ++i)
        _argumentEdges.add(edges(i));
}

namespace {

struct SourceSlot {
    TopoDS_Shape shape;
    uint32_t number = 0;
};

struct ImageCandidate {
    SourceSlot argument;
    SourceSlot tool;
};

}  // namespace

// What bounds each piece of the result, read from the operation and the
// names the table holds for the old shapes: the key that numbers the pieces
// of one split face or edge, and where tied pieces lie on the walls that
// bound them (PieceNumbers.h). Without names every piece is alike, and the
// pieces are told apart by place. For a pattern's copy (`copies`), the
// tool's lumps are told by which of the copy's lumps they are, and an end
// of an argument's edge that an earlier copy made (one `argumentPlacements`
// holds) only as made by a copy.
class BooleanTopoShapeComparer::Bounds {
public:
    Bounds(BRepAlgoAPI_BooleanOperation& operation, const TopTools_IndexedMapOfShape& oldEdges,
           const TopTools_IndexedMapOfShape& oldFaces, const ShapeSet& argumentEdges, const ShapeSet& argumentFaces,
           const TopoNaming* names, bool copies, const ShapeMap<gp_Trsf>* argumentPlacements)
        : _operation(operation),
          _oldEdges(oldEdges),
          _oldFaces(oldFaces),
          _argumentEdges(argumentEdges),
          _argumentFaces(argumentFaces),
          _names(names),
          _copies(copies),
          _argumentPlacements(argumentPlacements)
    {
    }

    bool known() const { return _names != nullptr; }

    // The key of `piece`, an image of a face of the argument (or of the
    // tool, `ofArgument` false).
    detail::BoundKey faceKey(const TopoDS_Shape& piece, bool ofArgument)
    {
        if (!_names)
            return {};
        read();
        detail::FaceBounds bounds;
        TopTools_IndexedMapOfShape edges;
        TopExp::MapShapes(piece, TopAbs_EDGE, edges);
        for (int i = 1; i <= edges.Extent(); ++i) {
            if (const Section* section = _sections.find(edges(i))) {
                if (!ofArgument) {
                    bounds.otherLumps.push_back(detail::wholeShapeLump());
                    continue;
                }
                for (const TopoDS_Shape& face : section->tool)
                    bounds.otherLumps.push_back(toolLump(face));
                continue;
            }
            for (const TopoDS_Shape& source : sourcesOf(edges(i))) {
                auto& into = _argumentEdges.contains(source) == ofArgument ? bounds.ownEdges : bounds.otherEdges;
                into.push_back(_names->getName(source));
            }
        }
        return bounds.key();
    }

    // The keys of the pieces of `old`, an edge of the argument (or of the
    // tool, `ofArgument` false) the operation split, read in `frame`: by
    // what tells each piece's two ends (detail::edgePieceKeys).
    std::vector<detail::BoundKey> edgePieceKeys(const TopoDS_Shape& old, const std::vector<TopoDS_Shape>& pieces,
                                                bool ofArgument, const detail::SplitFrame& frame)
    {
        if (!_names)
            return std::vector<detail::BoundKey>(pieces.size());
        read();
        const TopoDS_Edge& edge = TopoDS::Edge(old);
        TopoDS_Vertex first;
        TopoDS_Vertex last;
        TopExp::Vertices(edge, first, last);
        std::vector<TopoDS_Vertex> endVertices;
        if (!first.IsNull())
            endVertices.push_back(first);
        if (!last.IsNull() && !last.IsSame(first))
            endVertices.push_back(last);
        const bool open = endVertices.size() == 2;
        const TopTools_IndexedDataMapOfShapeListOfShape& around = oldVertexEdges(ofArgument);
        detail::SplitEdge split;
        split.period = detail::periodOf(old);
        split.forward = detail::edgeSenseOf(old, frame);
        std::vector<TopTools_MapOfShape> endImages(endVertices.size());
        for (size_t e = 0; e < endVertices.size(); ++e) {
            const TopoDS_Vertex& vertex = endVertices[e];
            if (open) {
                std::vector<std::vector<uint32_t>> neighbours;
                if (const int index = around.FindIndex(vertex)) {
                    for (const TopoDS_Shape& other : around(index)) {
                        if (other.IsSame(old))
                            continue;
                        const bool madeByCopy = _copies && ofArgument && _argumentPlacements &&
                                                _argumentPlacements->find(other) != nullptr;
                        neighbours.push_back(madeByCopy ? detail::madeByCopy() : _names->getName(other));
                    }
                }
                split.ends.push_back(detail::endIdentity(neighbours));
            }
            endImages[e].Add(vertex);
            for (const TopoDS_Shape& image : _operation.Modified(vertex))
                endImages[e].Add(image);
        }
        std::vector<detail::EdgePiece> described(pieces.size());
        std::vector<size_t> atVertex;  // the pieces ending at a closed edge's vertex
        std::vector<TopoDS_Shape> closingVertex(pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            TopoDS_Vertex ends[2];
            TopExp::Vertices(TopoDS::Edge(pieces[i]), ends[0], ends[1]);
            const detail::PieceParameters on = detail::parametersOn(old, pieces[i]);
            described[i].inside = on.inside;
            for (int side = 0; side < 2; ++side) {
                detail::PieceEnd& end = described[i].ends[side];
                end.parameter = side == 0 ? on.first : on.last;
                end.kind = detail::PieceEnd::Kind::Cut;
                for (size_t e = 0; e < endImages.size() && !ends[side].IsNull(); ++e) {
                    if (endImages[e].Contains(ends[side])) {
                        end.kind = open ? detail::PieceEnd::Kind::Own : detail::PieceEnd::Kind::Closing;
                        end.own = e;
                    }
                }
                if (end.kind == detail::PieceEnd::Kind::Cut && !ends[side].IsNull())
                    end.lumps = lumpsAt(ends[side], ofArgument);
                if (end.kind == detail::PieceEnd::Kind::Closing && closingVertex[i].IsNull()) {
                    closingVertex[i] = ends[side];
                    atVertex.push_back(i);
                }
            }
        }
        // The two pieces of an arc through a closed edge's vertex are each
        // read through the vertex to the other's far end, for the walls met
        // there and for where they lie.
        if (atVertex.size() == 2) {
            for (size_t s = 0; s < 2; ++s)
                _arcPartners.set(pieces[atVertex[s]], {pieces[atVertex[1 - s]], closingVertex[atVertex[s]]});
        }
        std::vector<size_t> alike;
        std::vector<detail::BoundKey> keys = detail::edgePieceKeys(split, described, alike);
        for (size_t i : alike) {
            const detail::BoundKey walls = edgeKey(pieces[i]);
            keys[i].insert(keys[i].end(), walls.begin(), walls.end());
        }
        return keys;
    }

    // The key of an edge piece: what meets it at each end.
    detail::BoundKey edgeKey(const TopoDS_Shape& piece)
    {
        if (!_names)
            return {};
        read();
        std::vector<std::vector<std::vector<uint32_t>>> ends;
        const ArcPartner* partner = _arcPartners.find(piece);
        for (const TopoDS_Shape& vertex : endsReadThrough(piece)) {
            ends.emplace_back();
            const int index = _vertexEdges.FindIndex(vertex);
            if (index == 0)
                continue;
            for (const TopoDS_Shape& other : _vertexEdges(index)) {
                if (!other.IsSame(piece) && !(partner && other.IsSame(partner->piece)))
                    identities(other, ends.back());
            }
        }
        return detail::edgeKey(std::move(ends));
    }

    // The ends of an edge piece: its vertices, but for a piece of an arc
    // through a closed edge's vertex, its own far end and its partner's.
    std::vector<TopoDS_Shape> endsReadThrough(const TopoDS_Shape& piece) const
    {
        std::vector<TopoDS_Shape> out;
        const ArcPartner* partner = _arcPartners.find(piece);
        for (const TopoDS_Shape* edge : {&piece, partner ? &partner->piece : nullptr}) {
            if (!edge)
                continue;
            TopTools_IndexedMapOfShape vertices;
            TopExp::MapShapes(*edge, TopAbs_VERTEX, vertices);
            for (int v = 1; v <= vertices.Extent(); ++v) {
                if (partner && vertices(v).IsSame(partner->vertex))
                    continue;
                if (std::none_of(out.begin(), out.end(), [&](const TopoDS_Shape& o) { return o.IsSame(vertices(v)); }))
                    out.push_back(vertices(v));
            }
        }
        return out;
    }

    // Where tied `piece`, an image of `old` (a face or edge of the argument,
    // or of the tool, `ofArgument` false), lies: on the tool's faces its
    // ends or section edges meet, or on `old`'s own curve or surface for a
    // tool's; its size and centre in `frame`.
    detail::TiePlace tiePlace(const TopoDS_Shape& old, const TopoDS_Shape& piece, bool ofArgument,
                              const detail::SplitFrame& frame)
    {
        detail::TiePlace place;
        detail::SplitMass mass = detail::splitMassOf(piece);
        if (const ArcPartner* partner = _arcPartners.find(piece))
            mass.add(detail::splitMassOf(partner->piece));
        place.mass = mass;
        place.placeIn(frame);
        if (!_names || mass.mass <= 0)
            return place;
        read();
        const gp_XYZ centre = mass.moment / mass.mass;
        const bool edge = piece.ShapeType() == TopAbs_EDGE;
        if (!ofArgument) {
            detail::addWall(place.walls, edge ? detail::placeOnCurve(old, centre) : detail::wallNamed(detail::ownWall()));
            return place;
        }
        std::vector<gp_XYZ> ends;
        std::vector<TopoDS_Shape> boundary;
        if (edge) {
            boundary = endsReadThrough(piece);
            for (const TopoDS_Shape& vertex : boundary)
                ends.push_back(BRep_Tool::Pnt(TopoDS::Vertex(vertex)).XYZ());
        }
        std::vector<TopoDS_Shape> walls;
        const auto addWallsOf = [&](const TopoDS_Shape& section) {
            if (const Section* found = _sections.find(section)) {
                for (const TopoDS_Shape& face : found->tool) {
                    if (std::none_of(walls.begin(), walls.end(), [&](const TopoDS_Shape& w) { return w.IsSame(face); }))
                        walls.push_back(face);
                }
            }
        };
        if (edge) {
            for (const TopoDS_Shape& vertex : boundary) {
                const int index = _vertexEdges.FindIndex(vertex);
                if (index == 0)
                    continue;
                for (const TopoDS_Shape& other : _vertexEdges(index))
                    addWallsOf(other);
            }
        } else {
            for (TopExp_Explorer e(piece, TopAbs_EDGE); e.More(); e.Next())
                addWallsOf(e.Current());
        }
        for (const TopoDS_Shape& wall : walls) {
            if (edge)
                detail::addWall(place.walls, detail::placeOnWall(wall, _names->getName(wall), centre, ends));
            else
                detail::addWall(place.walls, detail::wallNamed(_names->getName(wall)));
        }
        return place;
    }

    // Where a tied section edge lies: on its tool face's own surface.
    detail::TiePlace sectionPlace(const TopoDS_Shape& toolFace, const TopoDS_Shape& section,
                                  const detail::SplitFrame& frame)
    {
        detail::TiePlace place;
        const detail::SplitMass mass = detail::splitMassOf(section);
        place.mass = mass;
        place.placeIn(frame);
        if (_names && mass.mass > 0)
            detail::addWall(place.walls,
                            detail::placeOnWall(toolFace, detail::ownWall(), mass.moment / mass.mass, {}));
        return place;
    }

private:
    // The other shape's lumps met at `vertex` of the result, a vertex of a
    // piece of an argument's edge (`ofArgument`, the tool's lumps) or of a
    // tool's edge (the argument, one lump).
    std::vector<std::vector<uint32_t>> lumpsAt(const TopoDS_Shape& vertex, bool ofArgument)
    {
        if (!ofArgument)
            return {detail::wholeShapeLump()};
        std::vector<std::vector<uint32_t>> lumps;
        const int index = _vertexEdges.FindIndex(vertex);
        if (index == 0)
            return lumps;
        for (const TopoDS_Shape& other : _vertexEdges(index)) {
            if (const Section* section = _sections.find(other)) {
                for (const TopoDS_Shape& face : section->tool)
                    lumps.push_back(toolLump(face));
                continue;
            }
            for (const TopoDS_Shape& source : sourcesOf(other)) {
                if (!_argumentEdges.contains(source))
                    lumps.push_back(toolLump(source));
            }
        }
        return lumps;
    }

    // The lump of the tool a face or edge of it belongs to: one solid of
    // the tool, told by the least name among its faces.
    const std::vector<uint32_t>& toolLump(const TopoDS_Shape& faceOrEdge)
    {
        if (!_lumpsRead) {
            _lumpsRead = true;
            _lumps = detail::lumpsOf(_operation.Tools().First(), *_names, _lumpOf);
            if (_copies)
                _lumps = detail::copyLumps(_lumps);
        }
        const int* lump = _lumpOf.find(faceOrEdge);
        return lump ? _lumps[static_cast<size_t>(*lump)] : detail::wholeShapeLump();
    }

    struct Section {
        std::vector<TopoDS_Shape> argument;
        std::vector<TopoDS_Shape> tool;
    };

    struct ArcPartner {
        TopoDS_Shape piece;   // the arc's other piece
        TopoDS_Shape vertex;  // the closed edge's vertex between them
    };

    // What meets at each vertex of the argument (or of the tool) before the
    // operation.
    const TopTools_IndexedDataMapOfShapeListOfShape& oldVertexEdges(bool ofArgument)
    {
        TopTools_IndexedDataMapOfShapeListOfShape& map = ofArgument ? _argumentVertexEdges : _toolVertexEdges;
        bool& mapped = ofArgument ? _argumentVerticesMapped : _toolVerticesMapped;
        if (!mapped) {
            mapped = true;
            const TopoDS_Shape& shape =
                ofArgument ? _operation.Arguments().First() : _operation.Tools().First();
            TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_VERTEX, TopAbs_EDGE, map);
        }
        return map;
    }

    // The old edges each edge of the result stems from, and what meets at
    // each vertex of the result.
    void read()
    {
        if (_read)
            return;
        _read = true;
        readSections();
        for (int i = 1; i <= _oldEdges.Extent(); ++i) {
            for (const TopoDS_Shape& image : _operation.Modified(_oldEdges(i))) {
                if (image.ShapeType() == TopAbs_EDGE)
                    _sources[image].push_back(_oldEdges(i));
            }
        }
        TopExp::MapShapesAndUniqueAncestors(_operation.Shape(), TopAbs_VERTEX, TopAbs_EDGE, _vertexEdges);
    }

    // The section edges and the faces they run between.
    void readSections()
    {
        if (_sectionsRead)
            return;
        _sectionsRead = true;
        for (int i = 1; i <= _oldFaces.Extent(); ++i) {
            const TopoDS_Shape& face = _oldFaces(i);
            for (const TopoDS_Shape& generated : _operation.Generated(face)) {
                if (generated.ShapeType() != TopAbs_EDGE)
                    continue;
                Section& section = _sections[generated];
                (_argumentFaces.contains(face) ? section.argument : section.tool).push_back(face);
            }
        }
    }

    // The old edges an edge of the result stems from: itself where it was
    // there before, else those whose image it is.
    std::vector<TopoDS_Shape> sourcesOf(const TopoDS_Shape& edge) const
    {
        if (const std::vector<TopoDS_Shape>* sources = _sources.find(edge))
            return *sources;
        if (_oldEdges.Contains(edge))
            return {edge};
        return {};
    }

    void identities(const TopoDS_Shape& edge, std::vector<std::vector<uint32_t>>& out) const
    {
        if (const Section* section = _sections.find(edge)) {
            for (const TopoDS_Shape& argument : section->argument) {
                for (const TopoDS_Shape& tool : section->tool)
                    out.push_back(detail::sectionIdentity(_names->getName(argument), _names->getName(tool)));
            }
            return;
        }
        for (const TopoDS_Shape& source : sourcesOf(edge))
            out.push_back(detail::edgeIdentity(_names->getName(source)));
    }

    BRepAlgoAPI_BooleanOperation& _operation;
    const TopTools_IndexedMapOfShape& _oldEdges;
    const TopTools_IndexedMapOfShape& _oldFaces;
    const ShapeSet& _argumentEdges;
    const ShapeSet& _argumentFaces;
    const TopoNaming* _names;
    const bool _copies;
    const ShapeMap<gp_Trsf>* _argumentPlacements;
    bool _read = false;
    bool _sectionsRead = false;
    ShapeMap<std::vector<TopoDS_Shape>> _sources;
    ShapeMap<Section> _sections;
    ShapeMap<ArcPartner> _arcPartners;
    TopTools_IndexedDataMapOfShapeListOfShape _vertexEdges;
    TopTools_IndexedDataMapOfShapeListOfShape _argumentVertexEdges;
    TopTools_IndexedDataMapOfShapeListOfShape _toolVertexEdges;
    bool _argumentVerticesMapped = false;
    bool _toolVerticesMapped = false;
    bool _lumpsRead = false;
    std::vector<std::vector<uint32_t>> _lumps;
    ShapeMap<int> _lumpOf;
};

namespace {

// The images of `old` that name it, each with its number: when there are
// several, by what bounds each (keysOf, given them all; numberByBounds), in
// the range a tool's numbers take (History) or after kGeneratedIndexBase
// (Placed); a single one takes 0 for Placed, and for History 1 where the
// history lists other images beside it, else 0. Pieces alike in their keys
// are told by where they lie (placeOf, given one).
template <class KeysOf, class PlaceOf>
std::vector<std::pair<TopoDS_Shape, uint32_t>> numberedImages(BRepBuilderAPI_MakeShape& operation,
                                                              const TopoDS_Shape& old, TopAbs_ShapeEnum type,
                                                              BooleanTopoShapeComparer::SplitOrder order,
                                                              KeysOf&& keysOf, PlaceOf&& placeOf)
{
    const TopTools_ListOfShape images = operation.Modified(old);
    std::vector<std::pair<TopoDS_Shape, uint32_t>> numbered;
    uint32_t k = firstNumber(images);
    for (const TopoDS_Shape& image : images) {
        if (image.ShapeType() != type || image.IsEqual(old))
            continue;
        numbered.emplace_back(image, k++);
    }
    if (numbered.size() < 2) {
        if (order == BooleanTopoShapeComparer::SplitOrder::Placed && !numbered.empty())
            numbered.front().second = 0;
        return numbered;
    }
    // Several pieces are told apart by what bounds each, never by their
    // order in the history, which follows the order in which Open CASCADE
    // met them, nor by their rank among the pieces there are.
    std::vector<TopoDS_Shape> pieces;
    pieces.reserve(numbered.size());
    for (const auto& entry : numbered)
        pieces.push_back(entry.first);
    const std::vector<detail::BoundKey> keys = keysOf(pieces);
    std::vector<detail::TiePlace> places(pieces.size());
    for (size_t i : detail::tiedPieces(keys))
        places[i] = placeOf(pieces[i]);
    std::vector<uint32_t> numbers;
    detail::numberByBounds(keys, places, numbers);
    for (size_t i = 0; i < numbered.size(); ++i)
        numbered[i].second = order == BooleanTopoShapeComparer::SplitOrder::Placed
                                 ? kGeneratedIndexBase + numbers[i]
                                 : numbers[i];
    return numbered;
}

// Whether `a` has a name, and one less than `b`'s (or `b` none).
bool lessNamed(const TopoNaming* names, const TopoDS_Shape& a, const TopoDS_Shape& b)
{
    if (!names)
        return false;
    const TopoName nameA = names->getName(a);
    if (nameA.empty())
        return false;
    const TopoName nameB = names->getName(b);
    return nameB.empty() || nameA < nameB;
}

// An image shared by argument and tool shapes takes the name of an argument
// shape that reports it (of several, the one of the least name, whatever
// order they come in), or keeps the argument's where it is an argument's
// shape kept as it was; only an image of tool shapes alone takes the last
// tool shape's name. The pieces of a tool shape are ranked in `toolFrame`,
// those of an argument shape in the world, or about the copy
// `argumentPlacements` gives for it.
template <class KeysOf, class PlaceOf>
void matchBooleanImages(BRepBuilderAPI_MakeShape& operation, const TopTools_IndexedMapOfShape& oldIndex,
                        const ShapeSet& argumentShapes, TopAbs_ShapeEnum type, ShapeMatches& matches,
                        BooleanTopoShapeComparer::SplitOrder order, const detail::SplitFrame& toolFrame,
                        const ShapeMap<gp_Trsf>* argumentPlacements, bool placedByFeature, const TopoNaming* names,
                        KeysOf&& keysOf, PlaceOf&& placeOf)
{
    ShapeMap<ImageCandidate> candidates;
    const detail::SplitFrame world;
    for (int i = 1; i <= oldIndex.Extent(); ++i) {
        const TopoDS_Shape& old = oldIndex(i);
        const bool ofArgument = argumentShapes.contains(old);
        detail::SplitFrame frame = toolFrame;
        if (ofArgument) {
            const gp_Trsf* placement = argumentPlacements ? argumentPlacements->find(old) : nullptr;
            frame = placement ? detail::splitFrameOf(*placement, placedByFeature) : world;
        }
        const auto keys = [&](const std::vector<TopoDS_Shape>& pieces) {
            return keysOf(old, pieces, ofArgument, frame);
        };
        const auto place = [&](const TopoDS_Shape& piece) { return placeOf(old, piece, ofArgument, frame); };
        for (const auto& [image, k] : numberedImages(operation, old, type, order, keys, place)) {
            // An argument's shape kept as it was keeps its name, whether or
            // not the operation reports a tool shape turned into it.
            if (!ofArgument && argumentShapes.contains(image))
                continue;
            ImageCandidate& candidate = candidates[image];
            if (!ofArgument)
                candidate.tool = {old, k};
            else if (candidate.argument.shape.IsNull() || lessNamed(names, old, candidate.argument.shape))
                candidate.argument = {old, k};
        }
    }
    for (const auto& entry : candidates) {
        const SourceSlot& source =
            entry.value.argument.shape.IsNull() ? entry.value.tool : entry.value.argument;
        if (source.number == 0)
            matches.modified.set(source.shape, entry.key);
        else
            matches.fromOne.set(entry.key, {source.shape, source.number});
    }
}

}  // namespace

void BooleanTopoShapeComparer::matchModified()
{
    const detail::SplitFrame toolFrame = detail::splitFrameOf(_toolPlacement, _placedByFeature);
    bounds();
    const auto placeOf = [&](const TopoDS_Shape& old, const TopoDS_Shape& piece, bool ofArgument,
                             const detail::SplitFrame& frame) {
        return _bounds->tiePlace(old, piece, ofArgument, frame);
    };
    matchBooleanImages(*_operation, _oldEdgeIndex, _argumentEdges, TopAbs_EDGE, _edgeMatches, _order, toolFrame,
                       _argumentPlacements, _placedByFeature, _names,
                       [&](const TopoDS_Shape& old, const std::vector<TopoDS_Shape>& pieces, bool ofArgument,
                           const detail::SplitFrame& frame) {
                           return _bounds->edgePieceKeys(old, pieces, ofArgument, frame);
                       },
                       placeOf);
    matchBooleanImages(*_operation, _oldFaceIndex, _argumentFaces, TopAbs_FACE, _faceMatches, _order, toolFrame,
                       _argumentPlacements, _placedByFeature, _names,
                       [&](const TopoDS_Shape&, const std::vector<TopoDS_Shape>& pieces, bool ofArgument,
                           const detail::SplitFrame&) {
                           std::vector<detail::BoundKey> keys;
                           for (const TopoDS_Shape& piece : pieces)
                               keys.push_back(_bounds->faceKey(piece, ofArgument));
                           return keys;
                       },
                       placeOf);
}

void BooleanTopoShapeComparer::matchGenerated()
{
    if (!_booleanOperation->HasGenerated())
        return;

    struct FaceSlots {
        TopoDS_Shape argument;
        TopoDS_Shape tool;
    };
    ShapeMap<FaceSlots> candidates;
    // Groups of section edges per face pair, kept in the order the pairs
    // appeared; the hash only finds a pair's group.
    std::vector<std::pair<ShapePair, std::vector<TopoDS_Shape>>> groups;
    std::unordered_map<ShapePair, size_t, ShapePairHash, ShapePairIsSame> groupIndex;

    for (int i = 1; i <= _oldFaceIndex.Extent(); ++i) {
        const TopoDS_Shape& face = _oldFaceIndex(i);
        std::vector<TopoDS_Shape> sectionEdges;
        for (const TopoDS_Shape& generated : _operation->Generated(face)) {
            if (generated.ShapeType() == TopAbs_EDGE)
                sectionEdges.push_back(generated);
        }
        const bool several = sectionEdges.size() > 1;
        const bool isArgument = _argumentFaces.contains(face);
        for (const TopoDS_Shape& edge : sectionEdges) {
            FaceSlots& slots = candidates[edge];
            if (isArgument)
                slots.argument = face;
            else
                slots.tool = face;
            if (several && !slots.argument.IsNull() && !slots.tool.IsNull()) {
                const ShapePair pair(slots.argument, slots.tool);
                auto found = groupIndex.find(pair);
                if (found == groupIndex.end()) {
                    found = groupIndex.emplace(pair, groups.size()).first;
                    groups.emplace_back(pair, std::vector<TopoDS_Shape>());
                }
                groups[found->second].second.push_back(edge);
            }
        }
    }
    for (const auto& [pair, edges] : groups) {
        if (edges.size() < 2)
            continue;
        // Section edges are the tool's: numbered by what meets their ends,
        // those alike in that by where they lie on the tool's face, not in
        // the order the history lists them.
        std::vector<uint32_t> numbers(edges.size());
        const detail::SplitFrame frame = detail::splitFrameOf(_toolPlacement, _placedByFeature);
        std::vector<detail::BoundKey> keys;
        for (const TopoDS_Shape& edge : edges)
            keys.push_back(bounds().edgeKey(edge));
        std::vector<detail::TiePlace> places(edges.size());
        for (size_t i : detail::tiedPieces(keys))
            places[i] = bounds().sectionPlace(pair.second, edges[i], frame);
        detail::numberByBounds(keys, places, numbers);
        if (_order == SplitOrder::Placed) {
            for (uint32_t& number : numbers)
                number += kGeneratedIndexBase;
        }
        for (size_t i = 0; i < edges.size(); ++i) {
            candidates.remove(edges[i]);
            _edgeMatches.fromTwo.set(edges[i], {pair.first, pair.second, numbers[i]});
        }
    }
    for (const auto& entry : candidates) {
        if (!entry.value.argument.IsNull() && !entry.value.tool.IsNull())
            _edgeMatches.fromTwo.set(entry.key, {entry.value.argument, entry.value.tool, 0});
    }
}

BooleanTopoShapeComparer::~BooleanTopoShapeComparer() = default;

BooleanTopoShapeComparer::Bounds& BooleanTopoShapeComparer::bounds()
{
    if (!_bounds)
        _bounds = std::make_unique<Bounds>(*_booleanOperation, _oldEdgeIndex, _oldFaceIndex, _argumentEdges,
                                           _argumentFaces, _names, _order == SplitOrder::Placed,
                                           _argumentPlacements);
    return *_bounds;
}

}  // namespace xj3d
