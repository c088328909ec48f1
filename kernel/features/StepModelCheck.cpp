#include "StepModelCheck.h"

#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepData_StepModel.hxx>
#include <StepGeom_BSplineCurveWithKnots.hxx>
#include <StepGeom_BSplineCurveWithKnotsAndRationalBSplineCurve.hxx>
#include <StepGeom_BSplineSurfaceWithKnots.hxx>
#include <StepGeom_BSplineSurfaceWithKnotsAndRationalBSplineSurface.hxx>
#include <StepGeom_HArray1OfCartesianPoint.hxx>
#include <StepGeom_HArray2OfCartesianPoint.hxx>
#include <StepGeom_Pcurve.hxx>
#include <TColStd_HArray1OfInteger.hxx>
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
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <StepShape_ShapeRepresentation.hxx>

#include <algorithm>
#include <utility>
#include <vector>

namespace xj3d::detail {

namespace {

// The references among the entities in the direction the transfer follows
// them, as lists of entity numbers (from 1; 0 is no entity).
//
// Geometry and topology are followed as they are written: an entity refers
// to what it is made of. The product structure is written the other way
// round, and the transfer finds it by looking for the entities that refer to
// the one at hand: a product definition is reached by the shape of the
// product (PRODUCT_DEFINITION_SHAPE) and by the assembly usages that name it
// as the assembly; a product's shape by its shape definition representation;
// an assembly usage's shape by its context dependent shape representation;
// and a representation by the plain shape representation relationships
// (without a transformation: those place components and are reached from
// the usage) that name it first. Those references are turned round, and only
// those. A product's representation also brings the ones such relationships
// relate it to.
// The product whose shape definition representation uses `representation`
// (the first one, as the transfer takes it); null when there is none.
Handle(StepBasic_ProductDefinition) productOf(const Handle(StepRepr_Representation)& representation,
                                             const Interface_Graph& graph)
{
    for (Interface_EntityIterator it = graph.Sharings(representation); it.More(); it.Next()) {
        if (it.Value()->DynamicType() != STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation))
            continue;
        const auto definition = Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(it.Value());
        if (definition->UsedRepresentation() != representation)
            continue;
        const Handle(StepRepr_PropertyDefinition) property = definition->Definition().PropertyDefinition();
        if (!property.IsNull())
            return property->Definition().ProductDefinition();
        return Handle(StepBasic_ProductDefinition)();
    }
    return Handle(StepBasic_ProductDefinition)();
}

// Whether the relationship of a usage's context dependent representation is
// written the other way round (the assembly's representation first), decided
// as the transfer decides it, but without following a reference that is not
// there.
bool relationshipReversed(const Handle(StepShape_ContextDependentShapeRepresentation)& dependent,
                          const Interface_Graph& graph)
{
    const Handle(StepRepr_ProductDefinitionShape) shape = dependent->RepresentedProductRelation();
    const Handle(StepRepr_RepresentationRelationship) relation = dependent->RepresentationRelation();
    if (shape.IsNull() || relation.IsNull())
        return false;
    const auto usage =
        Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(shape->Definition().ProductDefinitionRelationship());
    if (usage.IsNull() || relation->Rep1().IsNull() || relation->Rep2().IsNull())
        return false;
    const Handle(StepBasic_ProductDefinition) first = productOf(relation->Rep1(), graph);
    const Handle(StepBasic_ProductDefinition) second = productOf(relation->Rep2(), graph);
    if (first == usage->RelatedProductDefinition() && second == usage->RelatingProductDefinition())
        return false;
    return second == usage->RelatedProductDefinition() || first == usage->RelatingProductDefinition();
}

// The product definitions that the transfer of an assembly usage looks for:
// through the usage's shape and its context dependent representation, the
// component's representation (the first or the second of the relationship,
// as the relationship is written), and the product whose shape it is.
std::vector<Handle(StepBasic_ProductDefinition)> componentsOf(
    const Handle(StepRepr_NextAssemblyUsageOccurrence)& usage, const Interface_Graph& graph)
{
    std::vector<Handle(StepBasic_ProductDefinition)> found;
    for (Interface_EntityIterator shapes = graph.Sharings(usage); shapes.More(); shapes.Next()) {
        const auto shape = Handle(StepRepr_ProductDefinitionShape)::DownCast(shapes.Value());
        if (shape.IsNull())
            continue;
        for (Interface_EntityIterator dependents = graph.Sharings(shape); dependents.More(); dependents.Next()) {
            const auto dependent = Handle(StepShape_ContextDependentShapeRepresentation)::DownCast(dependents.Value());
            if (dependent.IsNull() || dependent->RepresentationRelation().IsNull())
                continue;
            const Handle(StepRepr_RepresentationRelationship) relation = dependent->RepresentationRelation();
            const Handle(StepRepr_Representation) component =
                relationshipReversed(dependent, graph) ? relation->Rep2() : relation->Rep1();
            if (component.IsNull())
                continue;
            for (Interface_EntityIterator users = graph.Sharings(component); users.More(); users.Next()) {
                const auto definition = Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(users.Value());
                if (definition.IsNull())
                    continue;
                const auto ofProduct =
                    Handle(StepRepr_ProductDefinitionShape)::DownCast(definition->Definition().PropertyDefinition());
                if (ofProduct.IsNull())
                    continue;
                for (Interface_EntityIterator it = graph.Shareds(ofProduct); it.More(); it.Next())
                    if (const auto product = Handle(StepBasic_ProductDefinition)::DownCast(it.Value()))
                        found.push_back(product);
            }
        }
    }
    return found;
}

// Open CASCADE builds a B-spline of at most this degree.
constexpr Standard_Integer kMaxBSplineDegree = 25;

// Whether the knot multiplicities of a B-spline of `degree` with `poles`
// control points along one direction can be what they claim. The transfer
// sums them with no regard to overflow and sizes its arrays by the sums: a
// multiplicity of 2e9 on two poles asks for gigabytes. A curve takes at most
// poles + degree + 1 in all (the transfer mends a few more at either end).
bool multiplicitiesFit(Standard_Integer degree, Standard_Integer poles,
                       const Handle(TColStd_HArray1OfInteger)& multiplicities)
{
    if (degree < 1 || degree > kMaxBSplineDegree || poles < 0 || multiplicities.IsNull())
        return false;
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

class TransferGraph {
public:
    TransferGraph(const Handle(StepData_StepModel)& model, const Interface_Graph& graph)
        : _model(model), _count(static_cast<std::size_t>(model->NbEntities()))
    {
        std::vector<std::pair<uint32_t, uint32_t>> links;
        links.reserve(_count * 3);
        _reused.assign(_count + 1, false);
        const auto link = [&](std::size_t from, std::size_t to) {
            if (from > 0 && to > 0)
                links.emplace_back(static_cast<uint32_t>(from), static_cast<uint32_t>(to));
        };
        for (std::size_t i = 1; i <= _count; ++i) {
            const Handle(Standard_Transient)& entity = model->Value(static_cast<Standard_Integer>(i));
            if (entity.IsNull())
                continue;
            if (!bsplineCountsFit(entity))
                _countsFit = false;
            // The transfer keeps what it made of these and places it again
            // where they are used once more.
            _reused[i] = entity->IsKind(STANDARD_TYPE(StepBasic_ProductDefinition)) ||
                         entity->IsKind(STANDARD_TYPE(StepShape_ShapeRepresentation));
            if (const auto usage = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(entity)) {
                link(number(usage->RelatingProductDefinition()), i);
                const std::size_t related = number(usage->RelatedProductDefinition());
                link(i, related);
                // The transfer takes the component from the representation
                // of the usage's shape, which need not be the related one.
                for (const Handle(StepBasic_ProductDefinition)& component : componentsOf(usage, graph))
                    if (number(component) != related)
                        link(i, number(component));
                continue;
            }
            // The references to turn round: the first of a relationship's
            // two representations, the definition whose shape a property
            // or representation describes, the shape a shape aspect is of.
            Handle(Standard_Transient) turned;
            if (entity->DynamicType() == STANDARD_TYPE(StepRepr_ShapeRepresentationRelationship)) {
                turned = Handle(StepRepr_ShapeRepresentationRelationship)::DownCast(entity)->Rep1();
            } else if (const auto definition = Handle(StepRepr_PropertyDefinition)::DownCast(entity)) {
                turned = definition->Definition().Value();
            } else if (const auto dependent = Handle(StepShape_ContextDependentShapeRepresentation)::DownCast(entity)) {
                turned = dependent->RepresentedProductRelation();
            } else if (const auto aspect = Handle(StepRepr_ShapeAspect)::DownCast(entity)) {
                turned = aspect->OfShape();
            } else if (const auto shape = Handle(StepRepr_PropertyDefinitionRepresentation)::DownCast(entity)) {
                turned = shape->Definition().Value();
                // A product's representation brings the ones related to it,
                // on either side of the relationship.
                const Handle(StepRepr_Representation) used = shape->UsedRepresentation();
                if (!used.IsNull())
                    for (Interface_EntityIterator it = graph.Sharings(used); it.More(); it.Next())
                        if (it.Value()->DynamicType() == STANDARD_TYPE(StepRepr_ShapeRepresentationRelationship))
                            if (const auto other = Handle(StepRepr_ShapeRepresentationRelationship)::DownCast(it.Value());
                                other->Rep2() == used)
                                link(i, number(other->Rep1()));
            }
            const std::size_t back = turned.IsNull() ? 0 : number(turned);
            // A curve on a surface names the face's surface, which the face
            // converts; the transfer only compares the two.
            const auto onSurface = Handle(StepGeom_Pcurve)::DownCast(entity);
            const std::size_t skipped = onSurface.IsNull() ? 0 : number(onSurface->BasisSurface());
            bool turnedOnce = false;
            bool skippedOnce = false;
            for (Interface_EntityIterator shared = graph.Shareds(entity); shared.More(); shared.Next()) {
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
    }

    std::size_t number(const Handle(Standard_Transient)& entity) const
    {
        return entity.IsNull() ? 0 : static_cast<std::size_t>(_model->Number(entity));
    }

    template <class Add>
    void children(std::size_t node, Add add) const
    {
        for (std::size_t e = _first[node]; e < _first[node + 1]; ++e)
            add(_children[e], 1);
    }
    uint64_t weight(std::size_t) const { return 1; }
    bool reused(std::size_t node) const { return _reused[node]; }
    std::size_t count() const { return _count; }
    bool referenced(std::size_t node) const { return _parents[node] != 0; }
    // Whether every B-spline's counts can be what they claim.
    bool countsFit() const { return _countsFit; }

private:
    Handle(StepData_StepModel) _model;
    std::size_t _count;
    std::vector<std::size_t> _first;
    std::vector<uint32_t> _children;
    std::vector<bool> _reused;
    std::vector<uint32_t> _parents;
    bool _countsFit = true;
};

}  // namespace

GraphExpansion checkStepModel(const Handle(StepData_StepModel)& model)
{
    if (model.IsNull() || model->GTool().IsNull()) {
        GraphExpansion refused;
        refused.verdict = GraphExpansion::Verdict::TooLarge;
        return refused;
    }
    const Interface_Graph references(model, Standard_False);
    const TransferGraph graph(model, references);
    if (!graph.countsFit()) {
        GraphExpansion refused;
        refused.verdict = GraphExpansion::Verdict::TooLarge;
        return refused;
    }
    // The whole model, not only what the reader's roots reach, so that no
    // way of the transfer that the graph does not follow escapes: first
    // whatever nothing refers to (the products at the top among them), then
    // the rest, which only a cycle keeps from being reached.
    std::vector<std::size_t> roots;
    for (std::size_t i = 1; i <= graph.count(); ++i)
        if (!graph.referenced(i))
            roots.push_back(i);
    for (std::size_t i = 1; i <= graph.count(); ++i)
        roots.push_back(i);
    const GraphLimits limits{kMaxStepChain,
                             std::max(kMinStepCostBound, saturatingMultiply(kStepCostPerEntity, graph.count())),
                             kMaxStepPlacements};
    return expandGraph(graph, roots, limits);
}

}  // namespace xj3d::detail
