// Naming through a fuse, cut or common.

#include <xj3d/BooleanTopoShapeComparer.h>

#include <BRepAlgoAPI_BooleanOperation.hxx>
#include <BRepBuilderAPI_MakeShape.hxx>
#include <BRep_Builder.hxx>
#include <Standard_NoSuchObject.hxx>
#include <TopExp.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>

#include <unordered_map>
#include <utility>
#include <vector>

#include "ComparerSteps.h"
#include "SplitOrder.h"

namespace xj3d {

using detail::ShapePair;
using detail::firstNumber;

BooleanTopoShapeComparer::BooleanTopoShapeComparer(BRepAlgoAPI_BooleanOperation& operation, SplitOrder order,
                                                   const gp_Trsf& toolPlacement,
                                                   const ShapeMap<gp_Trsf>* argumentPlacements)
    : TopoShapeComparer(operation),
      _booleanOperation(&operation),
      _order(order),
      _toolPlacement(toolPlacement),
      _argumentPlacements(argumentPlacements)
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

// The images of `old` that name it, each with its number: when there are
// several, ranked by place in `frame`, after kGeneratedIndexBase for
// Placed; a single one takes 0 for Placed, and for History 1 where the
// history lists other images beside it, else 0.
std::vector<std::pair<TopoDS_Shape, uint32_t>> numberedImages(BRepBuilderAPI_MakeShape& operation,
                                                              const TopoDS_Shape& old, TopAbs_ShapeEnum type,
                                                              BooleanTopoShapeComparer::SplitOrder order,
                                                              const detail::SplitFrame& frame)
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
    // Several pieces are ranked by where they lie: the order of the
    // history follows the order in which Open CASCADE met the pieces, which
    // depends on where it allocated what it made on the way and so differs
    // between two builds of the same shapes (the same rebuild run again, or
    // run in another process on a document read back).
    std::vector<detail::SplitMass> masses;
    for (const auto& entry : numbered)
        masses.push_back(detail::inFrame(detail::splitMassOf(entry.first), frame));
    std::vector<uint32_t> ranks;
    detail::rankPiecesTieBroken(masses, ranks);
    std::vector<std::pair<TopoDS_Shape, uint32_t>> ranked(numbered.size());
    for (size_t i = 0; i < numbered.size(); ++i) {
        const uint32_t number = order == BooleanTopoShapeComparer::SplitOrder::Placed
                                    ? kGeneratedIndexBase + detail::rankNumber(ranks[i], frame)
                                    : ranks[i];
        ranked[ranks[i] - 1] = {numbered[i].first, number};
    }
    numbered.swap(ranked);
    return numbered;
}

// An image shared by argument and tool shapes takes the name of the first
// argument shape that reports it; only an image of tool shapes alone takes the
// last tool shape's name. The pieces of a tool shape are ranked in
// `toolFrame`, those of an argument shape in the world, or about the copy
// `argumentPlacements` gives for it.
void matchBooleanImages(BRepBuilderAPI_MakeShape& operation, const TopTools_IndexedMapOfShape& oldIndex,
                        const ShapeSet& argumentShapes, TopAbs_ShapeEnum type, ShapeMatches& matches,
                        BooleanTopoShapeComparer::SplitOrder order, const detail::SplitFrame& toolFrame,
                        const ShapeMap<gp_Trsf>* argumentPlacements)
{
    ShapeMap<ImageCandidate> candidates;
    const detail::SplitFrame world;
    for (int i = 1; i <= oldIndex.Extent(); ++i) {
        const TopoDS_Shape& old = oldIndex(i);
        detail::SplitFrame frame = toolFrame;
        if (argumentShapes.contains(old)) {
            const gp_Trsf* placement = argumentPlacements ? argumentPlacements->find(old) : nullptr;
            frame = placement ? detail::splitFrameOf(*placement) : world;
        }
        for (const auto& [image, k] : numberedImages(operation, old, type, order, frame)) {
            ImageCandidate& candidate = candidates[image];
            if (!argumentShapes.contains(old))
                candidate.tool = {old, k};
            else if (candidate.argument.shape.IsNull())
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
    const detail::SplitFrame toolFrame = detail::splitFrameOf(_toolPlacement);
    matchBooleanImages(*_operation, _oldEdgeIndex, _argumentEdges, TopAbs_EDGE, _edgeMatches, _order, toolFrame,
                       _argumentPlacements);
    matchBooleanImages(*_operation, _oldFaceIndex, _argumentFaces, TopAbs_FACE, _faceMatches, _order, toolFrame,
                       _argumentPlacements);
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
        // Section edges are the tool's: ranked where they lie about it (in
        // the world but for a pattern's turned copy), not in the order the
        // history lists them.
        std::vector<uint32_t> numbers(edges.size());
        const detail::SplitFrame frame = detail::splitFrameOf(_toolPlacement);
        std::vector<detail::SplitMass> masses;
        for (const TopoDS_Shape& edge : edges)
            masses.push_back(detail::inFrame(detail::splitMassOf(edge), frame));
        detail::rankPiecesTieBroken(masses, numbers);
        if (_order == SplitOrder::Placed) {
            for (uint32_t& number : numbers)
                number = kGeneratedIndexBase + detail::rankNumber(number, frame);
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

}  // namespace xj3d
