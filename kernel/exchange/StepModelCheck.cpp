#include "StepModelCheck.h"

#include <Interface_EntityIterator.hxx>
#include <Interface_GTool.hxx>
#include <Interface_GeneralModule.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_BSplineCurveWithKnots.hxx>
#include <StepGeom_CompositeCurve.hxx>
#include <StepGeom_BSplineCurveWithKnotsAndRationalBSplineCurve.hxx>
#include <StepGeom_BSplineSurfaceWithKnots.hxx>
#include <StepGeom_BSplineSurfaceWithKnotsAndRationalBSplineSurface.hxx>
#include <StepGeom_CartesianPoint.hxx>
#include <StepGeom_HArray1OfCartesianPoint.hxx>
#include <StepGeom_HArray2OfCartesianPoint.hxx>
#include <StepGeom_Pcurve.hxx>
#include <TColStd_HArray1OfInteger.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <StepGeom_Surface.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepRepr_PropertyDefinition.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_PropertyDefinitionRepresentation.hxx>
#include <StepRepr_Representation.hxx>
#include <StepRepr_RepresentationRelationship.hxx>
#include <StepRepr_ShapeAspect.hxx>
#include <StepRepr_ShapeRepresentationRelationship.hxx>
#include <StepShape_ContextDependentShapeRepresentation.hxx>
#include <StepShape_EdgeLoop.hxx>
#include <StepShape_FaceSurface.hxx>
#include <StepShape_HArray1OfFaceBound.hxx>
#include <StepShape_HArray1OfOrientedEdge.hxx>
#include <StepShape_OrientedEdge.hxx>
#include <StepShape_EdgeBasedWireframeModel.hxx>
#include <StepShape_FaceBasedSurfaceModel.hxx>
#include <StepShape_GeometricSet.hxx>
#include <StepShape_ShellBasedSurfaceModel.hxx>
#include <StepShape_SolidModel.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepShape_ShapeRepresentation.hxx>
#include <StepShape_TopologicalRepresentationItem.hxx>
#include <StepShape_VertexPoint.hxx>
#include <StepRepr_HArray1OfRepresentationItem.hxx>
#include <StepRepr_MappedItem.hxx>
#include <StepVisual_DraughtingModel.hxx>
#include <StepVisual_Invisibility.hxx>
#include <StepVisual_PresentationLayerAssignment.hxx>
#include <StepVisual_PresentationLayerUsage.hxx>
#include <StepVisual_PresentationRepresentation.hxx>
#include <StepVisual_PresentationSet.hxx>
#include <StepVisual_PresentedItemRepresentation.hxx>
#include <StepVisual_StyledItem.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xj3d::detail {

namespace {

// The kinds of entity the graph tells apart, found once for each type met
// (a type check per entity and kind would cost more than the rest of the
// check).
enum Kind : uint32_t {
    // Presentation and styling, which the shape transfer does not follow:
    // styled items and the colours and styles below them, layers,
    // presentation and draughting representations, what is hidden. They may
    // refer to a whole solid, once for every face they colour; that
    // multiplies nothing.
    kPresentation = 1u << 0,
    kPropertyRepresentation = 1u << 1,
    kTopology = 1u << 2,
    kProduct = 1u << 3,
    kShapeRepresentation = 1u << 4,
    kMappedItem = 1u << 5,
    kShapeDefinition = 1u << 6,
    kPlainShapeDefinition = 1u << 7,
    kProductShape = 1u << 8,
    kDependent = 1u << 9,
    kPlainRelationship = 1u << 10,
    kUsage = 1u << 11,
    kPropertyDefinition = 1u << 12,
    kAspect = 1u << 13,
    kPcurve = 1u << 14,
    kBSpline = 1u << 15,
    kComposite = 1u << 16,
    kFace = 1u << 17,
    // Items that only a representation lists (solids, surface and curve
    // models, sets): the transfer keeps what it made of one for the next
    // representation that lists it. Curves, surfaces and points that a
    // representation lists may also be used by other geometry, which makes
    // them again.
    kShapeItem = 1u << 18,
    kLoop = 1u << 19,
};

class Kinds {
public:
    uint32_t of(const Handle(Standard_Transient)& entity)
    {
        const Handle(Standard_Type)& type = entity->DynamicType();
        const auto [at, added] = _kinds.try_emplace(type.get(), 0);
        if (added)
            at->second = classify(type);
        return at->second;
    }

private:
    static uint32_t classify(const Handle(Standard_Type)& type)
    {
        const auto is = [&type](const Handle(Standard_Type)& kind) { return type->SubType(kind); };
        uint32_t kinds = 0;
        if (is(STANDARD_TYPE(StepVisual_StyledItem)) || is(STANDARD_TYPE(StepVisual_PresentationLayerAssignment)) ||
            is(STANDARD_TYPE(StepVisual_PresentationLayerUsage)) ||
            is(STANDARD_TYPE(StepVisual_PresentationRepresentation)) ||
            is(STANDARD_TYPE(StepVisual_PresentationSet)) ||
            is(STANDARD_TYPE(StepVisual_PresentedItemRepresentation)) ||
            is(STANDARD_TYPE(StepVisual_DraughtingModel)) || is(STANDARD_TYPE(StepVisual_Invisibility)))
            kinds |= kPresentation;
        const std::pair<Handle(Standard_Type), Kind> table[] = {
            {STANDARD_TYPE(StepRepr_PropertyDefinitionRepresentation), kPropertyRepresentation},
            {STANDARD_TYPE(StepShape_TopologicalRepresentationItem), kTopology},
            {STANDARD_TYPE(StepBasic_ProductDefinition), kProduct},
            {STANDARD_TYPE(StepShape_ShapeRepresentation), kShapeRepresentation},
            {STANDARD_TYPE(StepRepr_MappedItem), kMappedItem},
            {STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation), kShapeDefinition},
            {STANDARD_TYPE(StepRepr_ProductDefinitionShape), kProductShape},
            {STANDARD_TYPE(StepShape_ContextDependentShapeRepresentation), kDependent},
            {STANDARD_TYPE(StepRepr_NextAssemblyUsageOccurrence), kUsage},
            {STANDARD_TYPE(StepRepr_PropertyDefinition), kPropertyDefinition},
            {STANDARD_TYPE(StepRepr_ShapeAspect), kAspect},
            {STANDARD_TYPE(StepGeom_Pcurve), kPcurve},
            {STANDARD_TYPE(StepGeom_BSplineCurveWithKnots), kBSpline},
            {STANDARD_TYPE(StepGeom_BSplineCurveWithKnotsAndRationalBSplineCurve), kBSpline},
            {STANDARD_TYPE(StepGeom_BSplineSurfaceWithKnots), kBSpline},
            {STANDARD_TYPE(StepGeom_BSplineSurfaceWithKnotsAndRationalBSplineSurface), kBSpline},
            {STANDARD_TYPE(StepGeom_CompositeCurve), kComposite},
            {STANDARD_TYPE(StepShape_FaceSurface), kFace},
            {STANDARD_TYPE(StepShape_EdgeLoop), kLoop},
            {STANDARD_TYPE(StepShape_SolidModel), kShapeItem},
            {STANDARD_TYPE(StepShape_ShellBasedSurfaceModel), kShapeItem},
            {STANDARD_TYPE(StepShape_FaceBasedSurfaceModel), kShapeItem},
            {STANDARD_TYPE(StepShape_GeometricSet), kShapeItem},
            {STANDARD_TYPE(StepShape_EdgeBasedWireframeModel), kShapeItem},
        };
        for (const auto& [kind, flag] : table)
            if (is(kind))
                kinds |= flag;
        if (type == STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation))
            kinds |= kPlainShapeDefinition;
        // Without a transformation: those place components and are reached
        // from the usage.
        if (type == STANDARD_TYPE(StepRepr_ShapeRepresentationRelationship))
            kinds |= kPlainRelationship;
        return kinds;
    }

    std::unordered_map<const Standard_Type*, uint32_t> _kinds;
};

// Whether the shape transfer leaves the entity alone: presentation, and the
// representations of properties that are not shapes (validation
// properties).
bool notTransferred(const Handle(Standard_Transient)& entity, uint32_t kinds)
{
    if (kinds & kPresentation)
        return true;
    if (kinds & kPropertyRepresentation) {
        const Handle(StepRepr_Representation) used =
            Handle(StepRepr_PropertyDefinitionRepresentation)::DownCast(entity)->UsedRepresentation();
        return used.IsNull() || !used->IsKind(STANDARD_TYPE(StepShape_ShapeRepresentation));
    }
    return false;
}

// Open CASCADE builds a B-spline of at most this degree; one of a higher
// degree is dropped when it is made, after its counts have been read
// (the model is read without it).
constexpr Standard_Integer kMaxBSplineDegree = 25;
// Degrees near the integer range make the transfer's count arithmetic wrap
// before the curve is dropped.
constexpr Standard_Integer kMaxDroppedBSplineDegree = 1 << 30;

// Whether the knot multiplicities of a B-spline of `degree` with `poles`
// control points along one direction can be what they claim. The transfer
// sums them with no regard to overflow and sizes its arrays by the sums: a
// multiplicity of 2e9 on two poles asks for gigabytes. A curve takes at most
// poles + degree + 1 in all (the transfer mends a few more at either end).
bool multiplicitiesFit(Standard_Integer degree, Standard_Integer poles,
                       const Handle(TColStd_HArray1OfInteger)& multiplicities)
{
    if (degree < 1 || degree >= kMaxDroppedBSplineDegree || poles < 0 || multiplicities.IsNull())
        return false;
    if (degree > kMaxBSplineDegree)
        return true;
    const int64_t most = int64_t(poles) + degree + 1;
    int64_t sum = 0;
    for (Standard_Integer i = multiplicities->Lower(); i <= multiplicities->Upper(); ++i) {
        const Standard_Integer m = multiplicities->Value(i);
        if (m < 1 || m > most)
            return false;
        sum += m;
    }
    return sum <= 2 * most;
}

// Whether the counts of a B-spline curve or surface (plain or rational)
// fit; any other entity fits.
bool bsplineCountsFit(const Handle(Standard_Transient)& entity)
{
    Handle(StepGeom_BSplineCurveWithKnots) curve = Handle(StepGeom_BSplineCurveWithKnots)::DownCast(entity);
    if (const auto rational = Handle(StepGeom_BSplineCurveWithKnotsAndRationalBSplineCurve)::DownCast(entity))
        curve = rational->BSplineCurveWithKnots();
    // Damaged text may leave a list out: it is read through its handle.
    if (!curve.IsNull())
        return !curve->ControlPointsList().IsNull() &&
               multiplicitiesFit(curve->Degree(), curve->ControlPointsList()->Length(), curve->KnotMultiplicities());
    Handle(StepGeom_BSplineSurfaceWithKnots) surface = Handle(StepGeom_BSplineSurfaceWithKnots)::DownCast(entity);
    if (const auto rational = Handle(StepGeom_BSplineSurfaceWithKnotsAndRationalBSplineSurface)::DownCast(entity))
        surface = rational->BSplineSurfaceWithKnots();
    if (!surface.IsNull()) {
        const Handle(StepGeom_HArray2OfCartesianPoint) poles = surface->ControlPointsList();
        return !poles.IsNull() &&
               multiplicitiesFit(surface->UDegree(), poles->ColLength(), surface->UMultiplicities()) &&
               multiplicitiesFit(surface->VDegree(), poles->RowLength(), surface->VMultiplicities());
    }
    // A rational B-spline without its knots part is no B-spline at all.
    return !entity->IsKind(STANDARD_TYPE(StepGeom_BSplineCurveWithKnotsAndRationalBSplineCurve)) &&
           !entity->IsKind(STANDARD_TYPE(StepGeom_BSplineSurfaceWithKnotsAndRationalBSplineSurface));
}

// Where an entry of a loop ends: the coordinates of a vertex that stands at
// a CARTESIAN_POINT, or else the entity that stands for the end (the vertex,
// or the edge itself where it names none).
struct LoopEnd {
    bool placed = false;
    const Standard_Transient* entity = nullptr;
    double at[3] = {0.0, 0.0, 0.0};

    bool operator<(const LoopEnd& other) const
    {
        if (placed != other.placed)
            return placed < other.placed;
        if (entity != other.entity)
            return std::less<const Standard_Transient*>()(entity, other.entity);
        return std::lexicographical_compare(at, at + 3, other.at, other.at + 3);
    }
    bool operator==(const LoopEnd& other) const
    {
        return placed == other.placed && entity == other.entity && at[0] == other.at[0] && at[1] == other.at[1] &&
               at[2] == other.at[2];
    }
};

// The end `vertex` stands for, `edge` standing for an end that names no
// vertex. A vertex is placed by the coordinates its CARTESIAN_POINT gives,
// as they are written: two vertex entities at the same point are one end.
// Damaged text (a point without coordinates, more than three or a value
// that is no number) leaves the vertex entity as the end.
LoopEnd loopEnd(const Handle(StepShape_Vertex)& vertex, const Standard_Transient* edge)
{
    LoopEnd end;
    end.entity = vertex.IsNull() ? edge : vertex.get();
    const auto placed = Handle(StepShape_VertexPoint)::DownCast(vertex);
    const auto point = placed.IsNull() ? Handle(StepGeom_CartesianPoint)()
                                       : Handle(StepGeom_CartesianPoint)::DownCast(placed->VertexGeometry());
    const Handle(TColStd_HArray1OfReal) coordinates =
        point.IsNull() ? Handle(TColStd_HArray1OfReal)() : point->Coordinates();
    if (coordinates.IsNull() || coordinates->Length() < 1 || coordinates->Length() > 3)
        return end;
    double at[3] = {0.0, 0.0, 0.0};
    for (Standard_Integer i = 0; i < coordinates->Length(); ++i) {
        at[i] = coordinates->Value(coordinates->Lower() + i);
        if (!std::isfinite(at[i]))
            return end;
    }
    end.placed = true;
    end.entity = nullptr;
    std::copy(at, at + 3, end.at);
    return end;
}

// The weight of a loop: 1, and kStepRepeatedLoopWeight x the pairs of its
// entries that meet at a vertex beyond the two entries a vertex of a plain
// loop joins.
//
// The transfer's mending of the wire looks for self-intersections: it
// compares every pair of the wire's entries whose boxes meet, making the
// curve of each on the face again and finding it in the wire's list for
// every pair, so that a loop costs the square of its entries wherever those
// pile up on a few edges. Entries on the same edge, or on edges with an end
// in common, always meet. The pairs are counted at the vertices: s entries
// ending at a vertex pair s^2 times there. A plain loop joins two entries
// at each vertex (a closed edge's two ends at one vertex, a seam met in both
// senses: a few more); a box whose first loop lists its four edges to m
// entries joins m / 2 at each of its four vertices, m^2 pairs in all. An
// entry ends where the edge its ORIENTED_EDGE names does, at the points its
// vertices stand at: a loop that lists its own oriented edges again, one
// that writes new ORIENTED_EDGEs naming the same edges, one that writes new
// EDGE_CURVEs between the same vertices and one that writes them between
// new VERTEX_POINTs at the same points all pile up at the same points (the
// last two cost the transfer more again: it mends each pair of distinct
// edges it finds crossing, and joins the ends that stand apart). The same
// entries go on counting one each however their edges are written: two
// edges on different curves between the same two points are the two
// entries of a plain loop there. An edge that names no vertex, or whose
// element is itself an oriented edge, stands for its own ends: no
// reference is followed further, as the cycle check has not run yet.
// Damaged text may leave the list, an entry or its edge out: such entries
// end at one place.
uint64_t repeatedLoopWeight(const Handle(StepShape_EdgeLoop)& loop)
{
    if (loop.IsNull() || loop->EdgeList().IsNull())
        return 1;
    const Handle(StepShape_HArray1OfOrientedEdge) entries = loop->EdgeList();
    std::vector<LoopEnd> ends;
    ends.reserve(2 * std::size_t(entries->Length()));
    for (Standard_Integer k = entries->Lower(); k <= entries->Upper(); ++k) {
        const Handle(StepShape_OrientedEdge)& entry = entries->Value(k);
        const StepShape_Edge* edge = entry.IsNull() ? nullptr : entry->EdgeElement().get();
        if (edge && !edge->IsKind(STANDARD_TYPE(StepShape_OrientedEdge))) {
            ends.push_back(loopEnd(edge->EdgeStart(), edge));
            ends.push_back(loopEnd(edge->EdgeEnd(), edge));
        } else {
            ends.push_back(loopEnd(nullptr, edge));
            ends.push_back(loopEnd(nullptr, edge));
        }
    }
    std::sort(ends.begin(), ends.end());
    uint64_t pairs = 0;
    for (std::size_t first = 0; first < ends.size();) {
        std::size_t last = first;
        while (last < ends.size() && ends[last] == ends[first])
            ++last;
        const uint64_t joined = last - first;
        if (joined > 2)
            pairs = saturatingAdd(pairs, saturatingMultiply(joined, joined) - 4);
        first = last;
    }
    return pairs == 0 ? 1 : saturatingAdd(1, saturatingMultiply(kStepRepeatedLoopWeight, pairs));
}

// The references among the entities in the direction the transfer follows
// them, as lists of entity numbers (from 1; 0 is no entity).
//
// Geometry and topology are followed as they are written: an entity refers
// to what it is made of. The product structure is written the other way
// round, and the transfer finds it by looking for the entities that refer to
// the one at hand: a product definition is reached by the shape of the
// product (PRODUCT_DEFINITION_SHAPE) and by the assembly usages that name it
// as the assembly; a product's shape by its shape definition representation;
// an assembly usage's shape by its context dependent shape representation.
// Those references are turned round, and only those. A product's
// representation also brings the plain shape representation relationships
// (without a transformation: those place components and are reached from
// the usage) that name it on either side, and through them the
// representations they relate it to; the transfer takes those once, from the
// product, not from every representation that meets them.
//
// What the transfer keeps and places again wherever it meets it once more
// (it binds the result to the entity): product definitions, shape
// representations, mapped items and the solids and models a shape
// representation lists.
// What it keeps only while it makes one solid or one set of faces (its
// topology tool is made anew for each): faces, loops, edges, vertices and
// shells. A face that a shape representation lists is such a set of its
// own: the transfer makes each listed face with a tool of its own (and then
// keeps the face), so faces listed side by side make the loops and edges
// they share again, each (other topology a representation lists it does not
// make at all; it is counted as faces are). Everything else, curves and
// surfaces above all, it converts again for every use.
//
// The lookups the assembly structure needs are made once, in one pass over
// the model, so that the check stays linear in the file.
class TransferGraph {
public:
    explicit TransferGraph(const Handle(StepData_StepModel)& model)
        : _model(model), _count(static_cast<std::size_t>(model->NbEntities()))
    {
        const Handle(Interface_GTool) tool = model->GTool();
        _reused.assign(_count + 1, false);
        _scoped.assign(_count + 1, false);
        _fatal.assign(_count + 1, false);
        _kind.assign(_count + 1, 0);
        _weight.assign(_count + 1, 1);
        _facesOn.assign(_count + 1, 0);
        _bounded.assign(_count + 1, false);
        Kinds kinds;
        std::vector<bool> presentation(_count + 1, false);

        // The lookups of the assembly structure: the products whose shape
        // definition representations use a representation (the first as the
        // transfer takes it, and all of them), the shapes of each usage, and
        // the context dependent representations of each shape.
        std::vector<uint32_t> firstProduct(_count + 1, 0);
        std::vector<std::pair<uint32_t, uint32_t>> productsOfRepresentation;
        std::vector<std::pair<uint32_t, uint32_t>> shapesOfUsage;
        std::vector<std::pair<uint32_t, uint32_t>> dependentsOfShape;
        std::vector<std::pair<uint32_t, uint32_t>> relationshipsOfRepresentation;
        for (std::size_t i = 1; i <= _count; ++i) {
            const Handle(Standard_Transient)& entity = model->Value(static_cast<Standard_Integer>(i));
            if (entity.IsNull())
                continue;
            const uint32_t kind = kinds.of(entity);
            _kind[i] = kind;
            presentation[i] = notTransferred(entity, kind);
            _fatal[i] = (kind & kBSpline) != 0 && !bsplineCountsFit(entity);
            if (kind & kLoop)
                _weight[i] = repeatedLoopWeight(Handle(StepShape_EdgeLoop)::DownCast(entity));
            if (kind & kFace) {
                // Only faces with bounds: the transfer mends a face without
                // any over the whole of its surface.
                const auto face = Handle(StepShape_FaceSurface)::DownCast(entity);
                const std::size_t surface = number(face->FaceGeometry());
                _bounded[i] = !face->Bounds().IsNull() && face->Bounds()->Length() > 0;
                if (_bounded[i] && surface != 0 && _facesOn[surface] < UINT32_MAX)
                    ++_facesOn[surface];
            }
            _scoped[i] = (kind & kTopology) != 0;
            _reused[i] = (kind & (kProduct | kShapeRepresentation | kMappedItem)) != 0;
            if (kind & kShapeDefinition) {
                const auto definition = Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(entity);
                const std::size_t used = number(definition->UsedRepresentation());
                const Handle(StepRepr_PropertyDefinition) property = definition->Definition().PropertyDefinition();
                const std::size_t product =
                    property.IsNull() ? 0 : number(property->Definition().ProductDefinition());
                // The transfer takes a representation's product from the
                // first plain shape definition representation that names a
                // product: one of a shape aspect's property names none and is
                // passed over.
                if ((kind & kPlainShapeDefinition) && used != 0 && product != 0 && firstProduct[used] == 0)
                    firstProduct[used] = static_cast<uint32_t>(product);
                if (used != 0 && product != 0 && !property.IsNull() &&
                    property->IsKind(STANDARD_TYPE(StepRepr_ProductDefinitionShape)))
                    productsOfRepresentation.emplace_back(static_cast<uint32_t>(used), static_cast<uint32_t>(product));
            } else if (kind & kProductShape) {
                const auto shape = Handle(StepRepr_ProductDefinitionShape)::DownCast(entity);
                const std::size_t usage = number(shape->Definition().ProductDefinitionRelationship());
                if (usage != 0)
                    shapesOfUsage.emplace_back(static_cast<uint32_t>(usage), static_cast<uint32_t>(i));
            } else if (kind & kDependent) {
                const auto dependent = Handle(StepShape_ContextDependentShapeRepresentation)::DownCast(entity);
                const std::size_t shapeOf = number(dependent->RepresentedProductRelation());
                if (shapeOf != 0)
                    dependentsOfShape.emplace_back(static_cast<uint32_t>(shapeOf), static_cast<uint32_t>(i));
            } else if (kind & kPlainRelationship) {
                const auto relationship = Handle(StepRepr_ShapeRepresentationRelationship)::DownCast(entity);
                for (const std::size_t side : {number(relationship->Rep1()), number(relationship->Rep2())})
                    if (side != 0)
                        relationshipsOfRepresentation.emplace_back(static_cast<uint32_t>(side),
                                                                   static_cast<uint32_t>(i));
            }
        }
        const Lookup products(productsOfRepresentation, _count);
        const Lookup shapes(shapesOfUsage, _count);
        const Lookup dependents(dependentsOfShape, _count);
        const Lookup relationships(relationshipsOfRepresentation, _count);
        const auto productOf = [&firstProduct](std::size_t representation) -> std::size_t {
            return firstProduct[representation];
        };
        // Each usage's context dependent representations: which side of
        // the relationship is the component (the first or the second, as
        // the relationship is written, decided as the transfer decides it).
        // The transfer makes the component and places it; the assembly's
        // side only gives the placement its frame.
        std::vector<uint32_t> componentOf(_count + 1, 0);
        std::vector<uint32_t> frameOf(_count + 1, 0);
        for (std::size_t i = 1; i <= _count; ++i) {
            if (!(_kind[i] & kUsage))
                continue;
            const auto usage =
                Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(model->Value(static_cast<Standard_Integer>(i)));
            const std::size_t related = number(usage->RelatedProductDefinition());
            const std::size_t relating = number(usage->RelatingProductDefinition());
            shapes.each(i, [&](std::size_t shape) {
                dependents.each(shape, [&](std::size_t d) {
                    const Handle(StepRepr_RepresentationRelationship) relation =
                        Handle(StepShape_ContextDependentShapeRepresentation)::DownCast(
                            model->Value(static_cast<Standard_Integer>(d)))
                            ->RepresentationRelation();
                    if (relation.IsNull())
                        return;
                    const std::size_t first = number(relation->Rep1());
                    const std::size_t second = number(relation->Rep2());
                    // Written the other way round only when both sides say
                    // so (a side without a product names none, as a usage
                    // without one does).
                    bool reversed = false;
                    if (first != 0 && second != 0) {
                        const std::size_t firstOf = productOf(first);
                        const std::size_t secondOf = productOf(second);
                        reversed = !(firstOf == related && secondOf == relating) && secondOf == related &&
                                   firstOf == relating;
                    }
                    componentOf[d] = static_cast<uint32_t>(reversed ? second : first);
                    if (first != second)
                        frameOf[number(relation)] = static_cast<uint32_t>(reversed ? first : second);
                });
            });
        }

        std::vector<std::pair<uint32_t, uint32_t>> links;
        links.reserve(_count * 3);
        const auto link = [&](std::size_t from, std::size_t to) {
            if (from > 0 && to > 0)
                links.emplace_back(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
        };
        for (std::size_t i = 1; i <= _count; ++i) {
            const Handle(Standard_Transient)& entity = model->Value(static_cast<Standard_Integer>(i));
            if (entity.IsNull() || presentation[i])
                continue;
            const uint32_t kind = _kind[i];
            if (kind & kShapeRepresentation) {
                // The transfer keeps what it made of each solid or model it
                // lists. Damaged text may leave the list out.
                const Handle(StepRepr_HArray1OfRepresentationItem) items =
                    Handle(StepShape_ShapeRepresentation)::DownCast(entity)->Items();
                for (Standard_Integer k = items.IsNull() ? 1 : items->Lower(); !items.IsNull() && k <= items->Upper(); ++k) {
                    const std::size_t item = number(items->Value(k));
                    if (item != 0 && (_kind[item] & kShapeItem))
                        _reused[item] = true;
                }
            }
            if (kind & kUsage) {
                const auto usage = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(entity);
                link(number(usage->RelatingProductDefinition()), i);
                const std::size_t related = number(usage->RelatedProductDefinition());
                link(i, related);
                // The transfer takes the component from the representation
                // of the usage's shape, which need not be the related one:
                // through the usage's shape and its context dependent
                // representation, the component's representation, and the
                // products whose shape it is.
                shapes.each(i, [&](std::size_t shape) {
                    dependents.each(shape, [&](std::size_t d) {
                        products.each(componentOf[d], [&](std::size_t product) {
                            if (product != related)
                                link(i, product);
                        });
                    });
                });
                continue;
            }
            // The references to turn round: the definition whose shape a
            // property or representation describes, the shape a shape
            // aspect is of.
            Handle(Standard_Transient) turned;
            if (kind & kPropertyDefinition) {
                turned = Handle(StepRepr_PropertyDefinition)::DownCast(entity)->Definition().Value();
            } else if (kind & kDependent) {
                turned = Handle(StepShape_ContextDependentShapeRepresentation)::DownCast(entity)
                             ->RepresentedProductRelation();
            } else if (kind & kAspect) {
                turned = Handle(StepRepr_ShapeAspect)::DownCast(entity)->OfShape();
            } else if (kind & kPropertyRepresentation) {
                const auto shape = Handle(StepRepr_PropertyDefinitionRepresentation)::DownCast(entity);
                turned = shape->Definition().Value();
                // A product's representation brings the plain relationships
                // that name it, on either side.
                std::size_t previous = 0;
                relationships.each(number(shape->UsedRepresentation()), [&](std::size_t relationship) {
                    // A representation related to itself is named twice.
                    if (relationship != previous)
                        link(i, relationship);
                    previous = relationship;
                });
            }
            const std::size_t back = turned.IsNull() ? 0 : number(turned);
            // A curve on a surface names the face's surface, which the face
            // converts; the transfer only compares the two.
            std::size_t skipped =
                (kind & kPcurve) ? number(Handle(StepGeom_Pcurve)::DownCast(entity)->BasisSurface()) : 0;
            // A placing relationship leads to its component, not to the
            // assembly it places it in.
            if (frameOf[i] != 0)
                skipped = frameOf[i];
            bool turnedOnce = false;
            bool skippedOnce = false;
            Interface_EntityIterator shared;
            Handle(Interface_GeneralModule) module;
            Standard_Integer caseNumber = 0;
            if (tool->Select(entity, module, caseNumber))
                module->FillSharedCase(caseNumber, entity, shared);
            for (; shared.More(); shared.Next()) {
                const std::size_t to = number(shared.Value());
                if (skipped != 0 && to == skipped && !skippedOnce) {
                    skippedOnce = true;
                } else if (back != 0 && to == back && !turnedOnce) {
                    link(back, i);
                    turnedOnce = true;
                } else {
                    link(i, to);
                }
            }
        }

        // Sorted into one array of children per entity.
        _first.assign(_count + 2, 0);
        for (const auto& [from, to] : links)
            ++_first[from + 1];
        for (std::size_t i = 1; i < _first.size(); ++i)
            _first[i] += _first[i - 1];
        _children.resize(links.size());
        std::vector<std::size_t> next(_first.begin(), _first.end() - 1);
        _parents.assign(_count + 1, 0);
        for (const auto& [from, to] : links) {
            _children[next[from]++] = to;
            ++_parents[to];
        }
        // Where the transfer starts: the products, when the model has any;
        // otherwise the shape representations and whatever else nothing
        // refers to, presentation aside.
        for (std::size_t i = 1; i <= _count; ++i)
            if (_kind[i] & kProduct)
                _entries.push_back(i);
        if (_entries.empty())
            for (std::size_t i = 1; i <= _count; ++i)
                if (!presentation[i] && model->Value(static_cast<Standard_Integer>(i)) &&
                    (_parents[i] == 0 || (_kind[i] & kShapeRepresentation)))
                    _entries.push_back(i);
    }

    std::size_t number(const Handle(Standard_Transient)& entity) const
    {
        return entity.IsNull() ? 0 : static_cast<std::size_t>(_model->Number(entity));
    }

    // A face's surface counts kStepFaceSurfaceWeight times: the transfer
    // makes it and then mends the face on it, in several passes over the
    // surface. A surface that several faces with bounds share counts a
    // kStepSharedSurfaceDivisor-th of its expansion for each of them: what
    // the transfer does again for each face on it (see StepModelCheck.h).
    template <class Add>
    void children(std::size_t node, Add add) const
    {
        const bool face = (_kind[node] & kFace) != 0;
        for (std::size_t e = _first[node]; e < _first[node + 1]; ++e) {
            const uint32_t child = _children[e];
            if (!face || _scoped[child])
                add(child, 1);
            else if (_bounded[node] && _facesOn[child] > 1)
                add(child, 1, kStepSharedSurfaceDivisor);
            else
                add(child, kStepFaceSurfaceWeight);
        }
    }
    // A loop that lists oriented edges again costs what the transfer's
    // mending of it does (see kStepRepeatedLoopWeight).
    uint64_t weight(std::size_t node) const { return _weight[node]; }
    bool reused(std::size_t node) const { return _reused[node]; }
    bool scoped(std::size_t node) const { return _scoped[node]; }
    // Each face a shape representation lists is made with a topology tool
    // of its own.
    bool scopesApart(std::size_t node) const { return (_kind[node] & kShapeRepresentation) != 0; }
    bool fatal(std::size_t node) const { return _fatal[node]; }
    // The transfer joins a composite curve's segments into one wire and
    // mends it, in a time that grows with the square of the segments; it
    // heals a face in a time that grows with the square of its edges, not
    // of its surface's or its curves' control points (the walk squares a
    // face's topology, which is scoped, not its cost).
    uint64_t pairwise(std::size_t node) const
    {
        if (_kind[node] & kComposite)
            return kCompositePairwise;
        return (_kind[node] & kFace) ? kStepFaceHealing : 0;
    }
    std::size_t count() const { return _count; }
    bool referenced(std::size_t node) const { return _parents[node] != 0; }
    const std::vector<std::size_t>& entries() const { return _entries; }

private:
    // Lists of entity numbers keyed by entity number, made from pairs.
    class Lookup {
    public:
        Lookup(std::vector<std::pair<uint32_t, uint32_t>>& pairs, std::size_t count) : _first(count + 2, 0)
        {
            std::stable_sort(pairs.begin(), pairs.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& pair : pairs)
                ++_first[pair.first + 1];
            for (std::size_t i = 1; i < _first.size(); ++i)
                _first[i] += _first[i - 1];
            _values.reserve(pairs.size());
            for (const auto& pair : pairs)
                _values.push_back(pair.second);
        }
        template <class Each>
        void each(std::size_t key, Each each) const
        {
            if (key == 0 || key + 1 >= _first.size())
                return;
            for (std::size_t v = _first[key]; v < _first[key + 1]; ++v)
                each(_values[v]);
        }

    private:
        std::vector<std::size_t> _first;
        std::vector<uint32_t> _values;
    };

    Handle(StepData_StepModel) _model;
    std::size_t _count;
    std::vector<std::size_t> _first;
    std::vector<uint32_t> _children;
    std::vector<bool> _reused;
    std::vector<bool> _scoped;
    std::vector<bool> _fatal;
    std::vector<uint32_t> _kind;
    std::vector<uint64_t> _weight;
    std::vector<uint32_t> _facesOn;  // the faces with bounds on each surface
    std::vector<bool> _bounded;      // a face with bounds
    std::vector<uint32_t> _parents;
    std::vector<std::size_t> _entries;
};

}  // namespace

GraphExpansion checkStepModel(const Handle(StepData_StepModel)& model, bool stopAtBound)
{
    if (model.IsNull() || model->GTool().IsNull()) {
        GraphExpansion refused;
        refused.verdict = GraphExpansion::Verdict::TooLarge;
        return refused;
    }
    const TransferGraph graph(model);
    // The whole model, not only what the transfer's roots reach, so that no
    // way of the transfer that the graph does not follow escapes: first
    // whatever nothing refers to (the products at the top among them), then
    // the rest, which only a cycle keeps from being reached.
    std::vector<std::size_t> roots;
    for (std::size_t i = 1; i <= graph.count(); ++i)
        if (!graph.referenced(i))
            roots.push_back(i);
    for (std::size_t i = 1; i <= graph.count(); ++i)
        roots.push_back(i);
    const GraphLimits limits{kMaxStepChain, stepCostBound(graph.count()), kMaxStepPlacements};
    if (stopAtBound)
        return expandGraph(graph, roots, limits, graph.entries());
    // The whole cost, past the bound: only cycles and depth stop the walk.
    GraphExpansion whole = expandGraph(graph, roots, {limits.maxDepth, UINT64_MAX, UINT64_MAX}, graph.entries());
    if (whole.verdict == GraphExpansion::Verdict::Fits &&
        (whole.cost > limits.maxCost || whole.placements > limits.maxPlacements))
        whole.verdict = GraphExpansion::Verdict::TooLarge;
    return whole;
}

}  // namespace xj3d::detail
