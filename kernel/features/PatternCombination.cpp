// All copies of a pattern in one general fuse or cut. Open CASCADE's general
// operation takes the copies as a list of tools and intersects them with the
// host shape in one pass, where fusing or cutting them one by one makes each
// copy meet everything the copies before it left: a cost that grows with the
// square of their number.
//
// The names must still be those of the copy-by-copy combination, which a
// stored document finds its faces and edges by. They follow from the one
// operation's history as long as each copy changes the shape as it would on
// its own turn: the copies do not touch each other, and no face or edge is
// split into pieces (the pieces' numbers follow the order of one operation's
// history) nor merged with another of the host (the first of them in the
// running shape's order would give the name). Then each copy's turn is
// replayed on the one history: its faces and edges that stay, that become one
// face or edge of the result, that go, and the section edges where its faces
// cut the host's, renamed by the same renaming as the copy's own combination;
// the host's faces and edges carry their names to their images, as they do
// through every turn that touches them.

#include "PatternCombination.h"

#include <xj3d/ShapeMap.h>
#include <xj3d/TopoNaming.h>
#include <xj3d/TopoShapeComparer.h>

#include <BOPAlgo_PaveFiller.hxx>
#include <BOPDS_DS.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopTools_ListOfShape.hxx>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "PatternArrangement.h"
#include "ToolBoolean.h"

namespace xj3d::detail {

namespace {

bool copyByCopyForced = false;
CombinationWay lastWay = CombinationWay::None;

// One copy's turn told by the one operation's history: filled directly, in
// the form the boolean comparer gives for the copy's own combination, and
// handed to the same renaming.
class CopyTurn : public TopoShapeComparer {
public:
    explicit CopyTurn(BRepBuilderAPI_MakeShape& operation) : TopoShapeComparer(operation, TopoDS_Shape()) {}
    ShapeMatches& matches(TopAbs_ShapeEnum type) { return type == TopAbs_FACE ? _faceMatches : _edgeMatches; }
};

TopTools_IndexedMapOfShape mapOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, type, map);
    return map;
}

// The images of an old face or edge that the boolean comparer counts (its
// own type, not the old shape itself), and the number the first one takes:
// 1 when the operation lists several images of any kind, else 0.
struct Images {
    std::vector<TopoDS_Shape> shapes;
    uint32_t first = 0;
};

Images imagesOf(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& old)
{
    const TopTools_ListOfShape list = operation.Modified(old);
    Images images;
    images.first = list.Extent() > 1 ? 1u : 0u;
    for (const TopoDS_Shape& image : list) {
        if (image.ShapeType() == old.ShapeType() && !image.IsEqual(old))
            images.shapes.push_back(image);
    }
    return images;
}

std::vector<TopoDS_Shape> sectionEdgesOf(BRepBuilderAPI_MakeShape& operation, const TopoDS_Shape& face)
{
    std::vector<TopoDS_Shape> edges;
    for (const TopoDS_Shape& generated : operation.Generated(face)) {
        if (generated.ShapeType() == TopAbs_EDGE)
            edges.push_back(generated);
    }
    return edges;
}

// Whether the operation found two different copies (ranks 1 .. n; the host
// is rank 0) meeting anywhere: at a vertex, along an edge, across a face or
// inside a solid. Face pairs are listed whenever their boxes overlap, with
// the curves their surfaces share there (two faces on one plane marked
// tangent wherever they lie on it); they meet only where such a curve
// became a section edge or a point a vertex. Faces of one plane that
// overlap have their edges or vertices on each other, which the other kinds
// list.
bool copiesMeet(BOPDS_DS& ds)
{
    const auto betweenCopies = [&ds](const BOPDS_Interf& interference) {
        int i = 0;
        int j = 0;
        interference.Indices(i, j);
        const int a = ds.Rank(i);
        const int b = ds.Rank(j);
        return a > 0 && b > 0 && a != b;
    };
    const auto anyOf = [&](const auto& interferences) {
        for (int i = 0; i < interferences.Length(); ++i) {
            if (betweenCopies(interferences(i)))
                return true;
        }
        return false;
    };
    if (anyOf(ds.InterfVV()) || anyOf(ds.InterfVE()) || anyOf(ds.InterfVF()) || anyOf(ds.InterfEE()) ||
        anyOf(ds.InterfEF()) || anyOf(ds.InterfVZ()) || anyOf(ds.InterfEZ()) || anyOf(ds.InterfFZ()) ||
        anyOf(ds.InterfZZ()))
        return true;
    const BOPDS_VectorOfInterfFF& faces = ds.InterfFF();
    for (int i = 0; i < faces.Length(); ++i) {
        const BOPDS_InterfFF& pair = faces(i);
        if (!betweenCopies(pair))
            continue;
        const BOPDS_VectorOfCurve& curves = pair.Curves();
        for (int c = 0; c < curves.Length(); ++c) {
            if (curves(c).HasEdge())
                return true;
        }
        const BOPDS_VectorOfPoint& points = pair.Points();
        for (int p = 0; p < points.Length(); ++p) {
            if (points(p).Index() >= 0)
                return true;
        }
    }
    return false;
}

struct TopoNameHash {
    size_t operator()(const TopoName& name) const
    {
        size_t h = name.size();
        for (uint32_t value : name)
            h ^= value + 0x9E3779B9u + (h << 6) + (h >> 2);
        return h;
    }
};

// True when the table names nothing but faces and edges of `faces` and
// `edges`, each once, and no two of a kind alike. Which of two shapes of one
// name a lookup finds depends on the order of the table's entries, which
// the one operation does not reproduce; without such pairs the order is
// never seen.
bool namesOneToOne(const TopoNaming& naming, const TopTools_IndexedMapOfShape& faces,
                   const TopTools_IndexedMapOfShape& edges)
{
    size_t named = 0;
    for (const TopTools_IndexedMapOfShape* map : {&faces, &edges}) {
        std::unordered_set<TopoName, TopoNameHash> seen;
        for (int i = 1; i <= map->Extent(); ++i) {
            const TopoName name = naming.getName((*map)(i));
            if (name.empty())
                continue;
            ++named;
            if (!seen.insert(name).second)
                return false;
        }
    }
    return named == naming.size();
}

// The one operation's history, sorted by where each change comes from.
class OneHistory {
public:
    OneHistory(BRepAlgoAPI_BooleanOperation& operation, const TopoDS_Shape& result, const TopoDS_Shape& input,
               std::vector<TopoDS_Shape> copies)
        : _operation(operation),
          _copies(std::move(copies)),
          _inputFaces(mapOf(input, TopAbs_FACE)),
          _inputEdges(mapOf(input, TopAbs_EDGE)),
          _resultFaces(mapOf(result, TopAbs_FACE)),
          _resultEdges(mapOf(result, TopAbs_EDGE))
    {
    }

    // Sorts the history; false when it cannot stand for the copies one by
    // one.
    bool read()
    {
        if (!readInput())
            return false;
        _turns.reserve(_copies.size());
        for (size_t k = 0; k < _copies.size(); ++k) {
            _turns.push_back(std::make_unique<CopyTurn>(_operation));
            if (!readCopy(k, *_turns.back()))
                return false;
        }
        return everyEdgeAccounted() && everyFaceAccounted();
    }

    // Renames `naming` (the input's and every copy's names merged) as the
    // copies' turns do one after the other, and gives each copy's faces.
    void rename(TopoNaming& naming, uint32_t featureId, std::vector<std::vector<uint32_t>>& copyFaces) const
    {
        // A face or edge of the input that a copy changes keeps its name
        // through every turn that changes it; the old one's name is kept
        // until the last turn, for the section edges named after it.
        forEachInputImage([&](const TopoDS_Shape& old, const TopoDS_Shape& image) {
            const TopoName name = naming.getName(old);
            if (!name.empty())
                naming.setName(image, name);
        });
        copyFaces.clear();
        copyFaces.reserve(_turns.size());
        for (size_t k = 0; k < _turns.size(); ++k) {
            naming.updateNames(_turns[k].get(), featureId);
            copyFaces.push_back(naming.encodeToolFaceNames(_turns[k]->faceMatches(), _copies[k]));
        }
        forEachInputImage([&](const TopoDS_Shape& old, const TopoDS_Shape&) { naming.removeName(old); });
        for (const TopTools_IndexedMapOfShape* map : {&_inputFaces, &_inputEdges}) {
            for (int i = 1; i <= map->Extent(); ++i) {
                const TopoDS_Shape& old = (*map)(i);
                if (!inResult(old) && !_imageOfInput.contains(old))
                    naming.removeName(old);
            }
        }
    }

    const TopTools_IndexedMapOfShape& resultFaces() const { return _resultFaces; }
    const TopTools_IndexedMapOfShape& resultEdges() const { return _resultEdges; }

private:
    struct FaceSlots {
        TopoDS_Shape argument;
        TopoDS_Shape tool;
    };

    bool inResult(const TopoDS_Shape& shape) const
    {
        return shape.ShapeType() == TopAbs_FACE ? _resultFaces.Contains(shape) : _resultEdges.Contains(shape);
    }
    bool isInput(const TopoDS_Shape& shape) const { return _inputFaces.Contains(shape) || _inputEdges.Contains(shape); }

    // Visits each input face or edge with its image, when that is another
    // shape than itself.
    template <class Visit>
    void forEachInputImage(Visit&& visit) const
    {
        for (const auto& entry : _imageOfInput) {
            if (!entry.value.IsSame(entry.key))
                visit(entry.key, entry.value);
        }
    }

    // Every input face and edge has at most one image, and no image stems
    // from two of them; the faces that generate each section edge.
    bool readInput()
    {
        for (const TopTools_IndexedMapOfShape* map : {&_inputFaces, &_inputEdges}) {
            for (int i = 1; i <= map->Extent(); ++i) {
                const TopoDS_Shape& old = (*map)(i);
                const Images images = imagesOf(_operation, old);
                if (images.shapes.size() > 1)
                    return false;
                if (images.shapes.empty())
                    continue;
                if (!_inputOfImage.insert(images.shapes.front(), old).second)
                    return false;
                _imageOfInput.set(old, images.shapes.front());
            }
        }
        if (!_operation.HasGenerated())
            return true;
        for (int i = 1; i <= _inputFaces.Extent(); ++i) {
            for (const TopoDS_Shape& edge : sectionEdgesOf(_operation, _inputFaces(i))) {
                // Two input faces around one section edge: the copy's turn
                // would take the later of them in the running shape's order.
                if (!_inputFaceOfSection.insert(edge, _inputFaces(i)).second)
                    return false;
            }
        }
        return true;
    }

    // Copy k's turn, as the boolean comparer reads the copy's own
    // combination: what stays, single images, what goes, section edges.
    bool readCopy(size_t k, CopyTurn& turn)
    {
        for (TopAbs_ShapeEnum type : {TopAbs_EDGE, TopAbs_FACE}) {
            ShapeMatches& matches = turn.matches(type);
            const TopTools_IndexedMapOfShape old = mapOf(_copies[k], type);
            // An image shared with an input face or edge takes the input's
            // name; of the copy's own shapes the last with that image names it.
            struct Source {
                TopoDS_Shape shape;
                uint32_t number = 0;
            };
            ShapeMap<Source> sources;
            for (int i = 1; i <= old.Extent(); ++i) {
                const TopoDS_Shape& shape = old(i);
                if (_inputOfImage.contains(shape))
                    return false;
                if (inResult(shape)) {
                    matches.same.add(shape);
                    if (type == TopAbs_EDGE)
                        _copyEdgesInResult.add(shape);
                    else
                        _copyFacesInResult.add(shape);
                }
                const Images images = imagesOf(_operation, shape);
                if (images.shapes.size() > 1)
                    return false;
                for (const TopoDS_Shape& image : images.shapes) {
                    if (_inputOfImage.contains(image))
                        continue;
                    if (isInput(image) || *_copyOfImage.insert(image, k).first != k)
                        return false;
                    sources.set(image, {shape, images.first});
                }
            }
            for (const auto& entry : sources) {
                if (entry.value.number == 0)
                    matches.modified.set(entry.value.shape, entry.key);
                else
                    matches.fromOne.set(entry.key, {entry.value.shape, entry.value.number});
            }
            for (int i = 1; i <= old.Extent(); ++i) {
                if (!inResult(old(i)) && !matches.modified.contains(old(i)))
                    matches.deleted.add(old(i));
            }
        }
        return !_operation.HasGenerated() || readSections(k, turn.matches(TopAbs_EDGE));
    }

    // Section edges between the input's faces and copy k's. Several edges
    // of one face pair are numbered in the order of the copy's own history,
    // which the one operation need not keep: they end the reading.
    bool readSections(size_t k, ShapeMatches& edges)
    {
        ShapeMap<FaceSlots> slots;
        std::unordered_map<std::pair<TopoDS_Shape, TopoDS_Shape>, size_t, ShapePairHash, ShapePairIsSame> pairCounts;
        const TopTools_IndexedMapOfShape faces = mapOf(_copies[k], TopAbs_FACE);
        for (int i = 1; i <= faces.Extent(); ++i) {
            const std::vector<TopoDS_Shape> sections = sectionEdgesOf(_operation, faces(i));
            for (const TopoDS_Shape& edge : sections) {
                if (*_copyOfSection.insert(edge, k).first != k)
                    return false;
                FaceSlots& slot = slots[edge];
                if (slot.argument.IsNull()) {
                    if (const TopoDS_Shape* face = _inputFaceOfSection.find(edge))
                        slot.argument = *face;
                }
                slot.tool = faces(i);
                if (sections.size() > 1 && !slot.argument.IsNull() &&
                    ++pairCounts[std::make_pair(slot.argument, slot.tool)] > 1)
                    return false;
            }
        }
        for (const auto& entry : slots) {
            if (entry.value.argument.IsNull())
                continue;
            // A section edge that is also the image of an input edge would
            // be named twice over, differently on each turn.
            if (_inputOfImage.contains(entry.key))
                return false;
            edges.fromTwo.set(entry.key, {entry.value.argument, entry.value.tool, 0});
            _sectionEdges.add(entry.key);
        }
        return true;
    }

    // The copy's own combination names an edge left out by its history
    // after the faces around it, numbered in an order of its own result.
    bool everyEdgeAccounted() const
    {
        for (int i = 1; i <= _resultEdges.Extent(); ++i) {
            const TopoDS_Shape& edge = _resultEdges(i);
            if (!_inputEdges.Contains(edge) && !_copyEdgesInResult.contains(edge) && !_inputOfImage.contains(edge) &&
                !_copyOfImage.contains(edge) && !_sectionEdges.contains(edge))
                return false;
        }
        return true;
    }

    bool everyFaceAccounted() const
    {
        for (int i = 1; i <= _resultFaces.Extent(); ++i) {
            const TopoDS_Shape& face = _resultFaces(i);
            if (!_inputFaces.Contains(face) && !_copyFacesInResult.contains(face) && !_inputOfImage.contains(face) &&
                !_copyOfImage.contains(face))
                return false;
        }
        return true;
    }

    BRepAlgoAPI_BooleanOperation& _operation;
    const std::vector<TopoDS_Shape> _copies;
    const TopTools_IndexedMapOfShape _inputFaces;
    const TopTools_IndexedMapOfShape _inputEdges;
    const TopTools_IndexedMapOfShape _resultFaces;
    const TopTools_IndexedMapOfShape _resultEdges;
    ShapeMap<TopoDS_Shape> _inputOfImage;        // image -> the input face or edge it stems from
    ShapeMap<TopoDS_Shape> _imageOfInput;        // input face or edge -> its image
    ShapeMap<TopoDS_Shape> _inputFaceOfSection;  // section edge -> the input face along it
    ShapeMap<size_t> _copyOfImage;               // image of copy shapes alone -> the copy
    ShapeMap<size_t> _copyOfSection;             // section edge -> the copy whose face made it
    ShapeSet _copyEdgesInResult;
    ShapeSet _copyFacesInResult;
    ShapeSet _sectionEdges;
    std::vector<std::unique_ptr<CopyTurn>> _turns;
};

// A copy of a placed copy with its placement built into its geometry and
// its names taken into `into`: the general operation meets hundreds of
// copies much faster when it need not place each surface and curve on every
// look at it.
TopoDS_Shape placedCopy(const TopoDS_Shape& shape, const TopoNaming& names, TopoNaming& into)
{
    if (shape.Location().IsIdentity())
        return ownCopy(shape, names, into);
    try {
        OCC_CATCH_SIGNALS
        const TopoDS_Shape unplaced = shape.Located(TopLoc_Location());
        BRepBuilderAPI_Transform transform(unplaced, shape.Location().Transformation(), true);
        if (!transform.IsDone() || transform.Shape().IsNull())
            return TopoDS_Shape();
        const TopoDS_Shape copy = transform.Shape();
        return into.copyNamesFrom(names, copy, shape) ? copy : TopoDS_Shape();
    } catch (const Standard_Failure&) {
        return TopoDS_Shape();
    }
}

}  // namespace

bool combineInOneOperation(const xjdb::ElementImpl& element, const TopoDS_Shape& input, TopoNaming& naming,
                           const std::vector<CopyToCombine>& copies, bool cut, CombinedCopies& combined)
{
    // The operation runs on copies of its own, as each copy's combination
    // does, with the names carried over onto them.
    TopoNaming work;
    const TopoDS_Shape argument = ownCopy(input, naming, work);
    if (argument.IsNull())
        return false;
    std::vector<TopoDS_Shape> tools;
    tools.reserve(copies.size());
    TopTools_ListOfShape toolList;
    for (const CopyToCombine& copy : copies) {
        tools.push_back(placedCopy(*copy.shape, *copy.naming, work));
        if (tools.back().IsNull())
            return false;
        toolList.Append(tools.back());
    }
    try {
        OCC_CATCH_SIGNALS
        std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation;
        if (cut)
            operation = std::make_unique<BRepAlgoAPI_Cut>();
        else
            operation = std::make_unique<BRepAlgoAPI_Fuse>();
        TopTools_ListOfShape arguments;
        arguments.Append(argument);
        operation->SetArguments(arguments);
        operation->SetTools(toolList);
        operation->SetNonDestructive(false);
        if (std::getenv("ORVEX_RAW_SAME")) {
            const auto rawStart = std::chrono::steady_clock::now();
            TopTools_ListOfShape rawArguments;
            rawArguments.Append(input);
            TopTools_ListOfShape rawTools;
            for (const CopyToCombine& copy : copies)
                rawTools.Append(*copy.shape);
            BRepAlgoAPI_Fuse rawFuse;
            BRepAlgoAPI_Cut rawCut;
            BRepAlgoAPI_BooleanOperation& raw = cut ? static_cast<BRepAlgoAPI_BooleanOperation&>(rawCut) : rawFuse;
            raw.SetArguments(rawArguments);
            raw.SetTools(rawTools);
            raw.Build();
            std::fprintf(stderr, "raw same inputs %.2fs\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - rawStart).count());
        }
        const auto debugStart = std::chrono::steady_clock::now();
        operation->Build();
        if (std::getenv("ORVEX_ARRANGEMENT_DEBUG"))
            std::fprintf(stderr, "build %.2fs\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - debugStart).count());
        if (!operation->IsDone() || operation->Shape().IsNull())
            return false;
        TopoDS_Shape result = operation->Shape();
        // A fuse is simplified as each copy's own fuse is, by the steps of
        // Open CASCADE's SimplifyResult, keeping the step's own history
        // beside the merged one.
        std::optional<ShapeUpgrade_UnifySameDomain> unifier;
        if (!cut) {
            unifier.emplace(result, true, true, true);
            unifier->SetLinearTolerance(operation->FuzzyValue());
            unifier->SetAngularTolerance(1e-12);
            unifier->SetSafeInputMode(false);
            unifier->AllowInternalEdges(false);
            unifier->Build();
            result = unifier->Shape();
            if (result.IsNull() || operation->History().IsNull())
                return false;
            operation->History()->Merge(unifier->History());
        }
        const uint32_t featureId = element.getId().value();
        std::vector<std::vector<uint32_t>> copyFaces;
        if (!copiesMeet(*operation->DSFiller()->PDS())) {
            TopoNaming renamed = work;
            OneHistory history(*operation, result, argument, tools);
            if (history.read()) {
                history.rename(renamed, featureId, copyFaces);
                if (namesOneToOne(renamed, history.resultFaces(), history.resultEdges())) {
                    naming = renamed;
                    combined.shape = result;
                    combined.copyFaces = std::move(copyFaces);
                    return true;
                }
            }
        }
        // Copies that meet, or faces and edges split into pieces: the names
        // follow from the arrangement the operation built.
        TopoNaming arranged;
        copyFaces.clear();
        ArrangedCut arrangement{operation.get(), argument, &tools, &work, featureId, !cut, result,
                                unifier ? unifier->History().get() : nullptr};
        if (!nameArrangedCut(arrangement, arranged, copyFaces))
            return false;
        if (std::getenv("ORVEX_ARRANGEMENT_DEBUG"))
            std::fprintf(stderr, "arranged names: %zu\n", arranged.size());
        if (!namesOneToOne(arranged, mapOf(result, TopAbs_FACE), mapOf(result, TopAbs_EDGE)))
            return false;
        naming = arranged;
        combined.shape = result;
        combined.copyFaces = std::move(copyFaces);
        return true;
    } catch (const Standard_Failure&) {
        return false;
    }
}

void forceCopyByCopy(bool forced)
{
    copyByCopyForced = forced;
}

bool isCopyByCopyForced()
{
    return copyByCopyForced;
}

CombinationWay lastCombinationWay()
{
    return lastWay;
}

void noteCombinationWay(CombinationWay way)
{
    lastWay = way;
}

}  // namespace xj3d::detail
