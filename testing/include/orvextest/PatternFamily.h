// Pattern families: a host plate or disc, a tool of it (a round or
// rectangular boss on its top, or a hole or pocket cut down from it) and a
// linear or circular pattern of the tool, built through the kernel's create
// functions as commands build them (with further kinds: a host revolved, a
// shaft, or a plate with a round through hole; a slot; a tool on the bottom
// face or on a plane tangent to a shaft; a tool moved, turned or mirrored by
// a feature, or a placed primitive; a ring about any axis, clockwise); what a rebuild leaves (validity, volume,
// counts, the names of faces and edges keyed by place, the new-face record,
// errors) and the differences between two such outcomes. The pattern tests
// and the differential program (bench/PatternDifferential.cpp) compare a
// pattern's two ways of combining its copies with these.
#pragma once

#include <xj3d/Box.h>
#include <xj3d/CircularPattern.h>
#include <xj3d/Cylinder.h>
#include <xj3d/Extrusion.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/Mirror.h>
#include <xj3d/Move.h>
#include <xj3d/PatternImpl.h>
#include <xj3d/Revolution.h>
#include <xj3d/Rotate.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xj3d/TopoNaming.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRep_Tool.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvextest {

constexpr double kPatternHostThickness = 5;

// Where the tool's sketch lies: on the host's top face (normal +Z, u along
// x, v along y), on its bottom face (normal -Z, u along x, v along -y), or on
// the plane x = size tangent to a shaft (normal +X, u along y, v along z).
// A cut goes into the host, against the normal; a boss out along it.
enum class FamilySide { Top, Bottom, Tangent };

// How the tool is made: sketched and extruded where it stands; sketched
// elsewhere and brought there by a Move, a Rotate or a Mirror feature of the
// tool; or a placed Cylinder (round) or Box (rectangular) primitive, set to
// cut when the tool cuts.
enum class FamilySource { Sketched, Moved, Turned, Mirrored, Placed };

// The pattern: linear on a plate and circular on a disc, or either one.
enum class FamilyLayout { ByHost, Linear, Circular };

// A host 5 thick and a tool of it, patterned.
struct PatternFamily {
    const char* what;
    bool disc;        // a disc of radius `size` centred at the origin, else the plate (0, 0)-(size, width)
    double size;
    double width;
    bool circle;      // the tool's profile: a circle (x0, y0) of radius x1, else the rectangle (x0, y0)-(x1, y1)
    double x0, y0, x1, y1;
    bool cut;
    double depth;     // down from the top (cut) or up from it (boss)
    uint32_t count1;  // circular: the instance count over `angle`
    double spacing1;
    uint32_t count2;
    double spacing2;
    xjge::Vector3 direction1 = xjge::Vector3::kXAxis;
    xjge::Vector3 direction2 = xjge::Vector3::kYAxis;
    double angle = 6.283185307179586;  // a disc's circular pattern about the z axis, counter-clockwise

    // Further kinds; the defaults give the families above. Profile
    // coordinates are the sketch's own (u, v), see FamilySide.
    FamilyLayout layout = FamilyLayout::ByHost;
    FamilySide side = FamilySide::Top;
    FamilySource source = FamilySource::Sketched;
    double thickness = kPatternHostThickness;  // the host's height along z (a shaft when tall)
    bool revolved = false;   // the disc swept about the z axis by the rectangle (bore, 0)-(size, thickness)
    double bore = 0;
    double bigHole = 0;      // a plate's round through hole of this radius at (bigX, bigY)
    double bigX = 0, bigY = 0;
    bool slot = false;       // the rectangle's obround: half circles on its two short sides
    // Moved: by `shift`; Turned: by `turn` radians about the axis through
    // `pivot` along `pivotAxis`; Mirrored: in the plane through `pivot` with
    // the normal `pivotAxis`; Placed: the primitive turned upside down by a
    // rotation of pi about x when `flipped`.
    xjge::Vector3 shift = xjge::Vector3::kZero;
    xjge::Vector3 pivot = xjge::Vector3::kZero;
    xjge::Vector3 pivotAxis = xjge::Vector3::kZAxis;
    double turn = 0;
    bool flipped = false;
    // The circular pattern's axis and sense.
    xjge::Vector3 axisPoint = xjge::Vector3::kZero;
    xjge::Vector3 axisDirection = xjge::Vector3::kZAxis;
    bool clockwise = false;

    bool circular() const { return layout == FamilyLayout::Circular || (layout == FamilyLayout::ByHost && disc); }
};

// The elements a family is built of.
struct PatternFamilyIds {
    xjdb::ElementId hostId;
    xjdb::ElementId sourceId;
    xjdb::ElementId patternId;
};

namespace detail {

inline void madeOrThrow(xj::ErrorStatus status, const void* element, const char* what)
{
    if (status != 0 || element == nullptr)
        throw std::runtime_error(std::string(what) + " not made: " + std::to_string(status));
}

// The element by reference: it is read after the create call, the argument
// before it, has filled it.
template <class T>
T* addedTo(xjdb::Transaction& leaf, xj::ErrorStatus status, T*& element, const char* what)
{
    madeOrThrow(status, element, what);
    if (leaf.addElement(element) != 0)
        throw std::runtime_error(std::string(what) + " not added");
    return element;
}

inline xj3d::Sketch* familySketch(xjdb::Database& db, xjdb::Transaction& leaf, const xj3d::SketchPlane& plane)
{
    xj3d::Sketch* sketch = nullptr;
    return addedTo(leaf, xj3d::Sketch::create(&db, plane, sketch), sketch, "sketch");
}

inline void addFamilyCircle(xjdb::Database& db, xjdb::Transaction& leaf, xj3d::Sketch* sketch, double x, double y,
                            double r)
{
    xj3d::SketchCircle* circle = nullptr;
    addedTo(leaf, xj3d::SketchCircle::create(&db, xjge::Vector2(x, y), r, circle), circle, "circle");
    if (sketch->addEntity(circle) != 0)
        throw std::runtime_error("circle not in its sketch");
}

// Four lines counter-clockwise about the normal: bottom, right, top, left.
inline void addFamilyRectangle(xjdb::Database& db, xjdb::Transaction& leaf, xj3d::Sketch* sketch, double x0,
                               double y0, double x1, double y1)
{
    const xjge::Vector2 corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (size_t i = 0; i < 4; ++i) {
        xj3d::SketchLine* line = nullptr;
        addedTo(leaf, xj3d::SketchLine::create(&db, corners[i], corners[(i + 1) % 4], line), line, "line");
        if (sketch->addEntity(line) != 0)
            throw std::runtime_error("line not in its sketch");
    }
}

}  // namespace detail

namespace detail {

inline void addFamilyArc(xjdb::Database& db, xjdb::Transaction& leaf, xj3d::Sketch* sketch, double x, double y,
                         double r, double from, double to)
{
    xj3d::SketchArc* arc = nullptr;
    addedTo(leaf, xj3d::SketchArc::create(&db, xjge::Vector2(x, y), r, from, to, arc), arc, "arc");
    if (sketch->addEntity(arc) != 0)
        throw std::runtime_error("arc not in its sketch");
}

inline void addFamilyLine(xjdb::Database& db, xjdb::Transaction& leaf, xj3d::Sketch* sketch, double x0, double y0,
                          double x1, double y1)
{
    xj3d::SketchLine* line = nullptr;
    addedTo(leaf, xj3d::SketchLine::create(&db, xjge::Vector2(x0, y0), xjge::Vector2(x1, y1), line), line, "line");
    if (sketch->addEntity(line) != 0)
        throw std::runtime_error("line not in its sketch");
}

// The obround in the rectangle (x0, y0)-(x1, y1): two straight sides along
// its long axis and a half circle on each short side.
inline void addFamilySlot(xjdb::Database& db, xjdb::Transaction& leaf, xj3d::Sketch* sketch, double x0, double y0,
                          double x1, double y1)
{
    constexpr double kHalfTurn = 3.141592653589793;
    if (y1 - y0 >= x1 - x0) {
        const double r = (x1 - x0) / 2;
        const double xc = (x0 + x1) / 2;
        addFamilyLine(db, leaf, sketch, x1, y0 + r, x1, y1 - r);
        addFamilyArc(db, leaf, sketch, xc, y1 - r, r, 0, kHalfTurn);
        addFamilyLine(db, leaf, sketch, x0, y1 - r, x0, y0 + r);
        addFamilyArc(db, leaf, sketch, xc, y0 + r, r, kHalfTurn, 2 * kHalfTurn);
    } else {
        const double r = (y1 - y0) / 2;
        const double yc = (y0 + y1) / 2;
        addFamilyLine(db, leaf, sketch, x0 + r, y0, x1 - r, y0);
        addFamilyArc(db, leaf, sketch, x1 - r, yc, r, -kHalfTurn / 2, kHalfTurn / 2);
        addFamilyLine(db, leaf, sketch, x1 - r, y1, x0 + r, y1);
        addFamilyArc(db, leaf, sketch, x0 + r, yc, r, kHalfTurn / 2, 3 * kHalfTurn / 2);
    }
}

// `v` turned by `angle` about the unit direction `k` (through the origin).
inline xjge::Vector3 turned(const xjge::Vector3& v, const xjge::Vector3& k, double angle)
{
    const double c = std::cos(angle);
    return v * c + k.cross(v) * std::sin(angle) + k * (k.dot(v) * (1 - c));
}

// The tool's sketch plane where the tool stands (see FamilySide), as
// origin, normal and u direction.
struct FamilyFrame {
    xjge::Vector3 origin, normal, u;
};

inline FamilyFrame familyToolFrame(const PatternFamily& f)
{
    switch (f.side) {
    case FamilySide::Bottom:
        return {xjge::Vector3::kZero, -xjge::Vector3::kZAxis, xjge::Vector3::kXAxis};
    case FamilySide::Tangent:
        return {xjge::Vector3(f.size, 0, 0), xjge::Vector3::kXAxis, xjge::Vector3::kYAxis};
    case FamilySide::Top:
        break;
    }
    return {xjge::Vector3(0, 0, f.thickness), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis};
}

// The frame the tool is sketched in, so that the source's feature brings it
// where it stands: the feature's inverse applied to that frame. A mirrored
// frame turns the other way round: its profile is drawn with v negated.
inline FamilyFrame familySketchFrame(const PatternFamily& f)
{
    FamilyFrame frame = familyToolFrame(f);
    const xjge::Vector3 axis = f.pivotAxis.normalized();
    switch (f.source) {
    case FamilySource::Moved:
        frame.origin -= f.shift;
        break;
    case FamilySource::Turned:
        frame.origin = f.pivot + turned(frame.origin - f.pivot, axis, -f.turn);
        frame.normal = turned(frame.normal, axis, -f.turn);
        frame.u = turned(frame.u, axis, -f.turn);
        break;
    case FamilySource::Mirrored: {
        const auto reflected = [&](const xjge::Vector3& d) { return d - axis * (2 * d.dot(axis)); };
        frame.origin = f.pivot + reflected(frame.origin - f.pivot);
        frame.normal = reflected(frame.normal);
        frame.u = reflected(frame.u);
        break;
    }
    case FamilySource::Sketched:
    case FamilySource::Placed:
        break;
    }
    return frame;
}

// A placed primitive standing as the tool's extrusion would (top or bottom
// face), added to the leaf and set to cut when the tool cuts.
inline xj3d::Solid* placedFamilyTool(xjdb::Database& db, xjdb::Transaction& leaf, const PatternFamily& f)
{
    constexpr double kHalfTurn = 3.141592653589793;
    const bool bottom = f.side == FamilySide::Bottom;
    if (f.side == FamilySide::Tangent)
        throw std::runtime_error("no placed primitive on a tangent plane");
    // World x and y of the profile's box (the bottom's v runs along -y).
    const double cx = f.circle ? f.x0 : (f.x0 + f.x1) / 2;
    const double cy = (f.circle ? f.y0 : (f.y0 + f.y1) / 2) * (bottom ? -1 : 1);
    const double w = f.circle ? 2 * f.x1 : f.x1 - f.x0;
    const double h = f.circle ? 2 * f.x1 : f.y1 - f.y0;
    // Upward from the face (the bottom's cut, the top's boss) or downward.
    const bool up = bottom == f.cut;
    const double face = bottom ? 0 : f.thickness;
    // The primitive stands on its origin along +z; turned upside down by pi
    // about x it hangs from it, its +y turned to -y.
    const double lowest = up ? face : face - f.depth;
    const double z = f.flipped ? lowest + f.depth : lowest;
    xj3d::Primitive* primitive = nullptr;
    xjge::Vector3 position;
    if (f.circle) {
        xj3d::Cylinder* cylinder = nullptr;
        primitive = addedTo(leaf, xj3d::Cylinder::create(&db, f.x1, f.depth, cylinder), cylinder, "cylinder");
        position = xjge::Vector3(cx, cy, z);
    } else {
        xj3d::Box* box = nullptr;
        primitive = addedTo(leaf, xj3d::Box::create(&db, w, h, f.depth, box), box, "box");
        position = xjge::Vector3(cx - w / 2, f.flipped ? cy + h / 2 : cy - h / 2, z);
    }
    if (primitive->setPosition(position) != 0 ||
        (f.flipped && primitive->setRotation(xjge::Vector3(kHalfTurn, 0, 0)) != 0))
        throw std::runtime_error("primitive not placed");
    if (f.cut && dynamic_cast<xj3d::SolidImpl*>(primitive->getImpl())->setCut(true) != 0)
        throw std::runtime_error("primitive not set to cut");
    return primitive;
}

}  // namespace detail

// The host and its tool, in the open leaf: the outline extruded by the
// host's thickness (or revolved), then the tool's profile extruded out of
// the host and fused, or into it and cut (or the placed primitive), with the
// source's feature that brings it where it stands.
inline PatternFamilyIds buildFamilyHostAndTool(xjdb::Database& db, xjdb::Transaction& leaf, const PatternFamily& f)
{
    PatternFamilyIds ids;
    if (f.revolved) {
        // In the plane y = 0: u along x, v along z.
        xj3d::Sketch* outline = detail::familySketch(
            db, leaf, xj3d::SketchPlane(xjge::Vector3::kZero, -xjge::Vector3::kYAxis, xjge::Vector3::kXAxis));
        detail::addFamilyRectangle(db, leaf, outline, f.bore, 0, f.size, f.thickness);
        xj3d::SketchCenterLine* axis = nullptr;
        detail::addedTo(leaf, xj3d::SketchCenterLine::create(&db, xjge::Vector2(0, 0), xjge::Vector2(0, 1), axis),
                        axis, "axis");
        if (outline->addEntity(axis) != 0)
            throw std::runtime_error("axis not in its sketch");
        xj3d::Revolution* host = nullptr;
        ids.hostId = detail::addedTo(leaf, xj3d::Revolution::create(&db, outline, axis, 0, 6.283185307179586, host),
                                     host, "host")
                         ->getId();
    } else {
        xj3d::Sketch* outline = detail::familySketch(db, leaf, xj3d::SketchPlane());
        if (f.disc)
            detail::addFamilyCircle(db, leaf, outline, 0, 0, f.size);
        else
            detail::addFamilyRectangle(db, leaf, outline, 0, 0, f.size, f.width);
        if (f.bigHole > 0)
            detail::addFamilyCircle(db, leaf, outline, f.bigX, f.bigY, f.bigHole);
        xj3d::Extrusion* host = nullptr;
        ids.hostId =
            detail::addedTo(leaf, xj3d::Extrusion::create(&db, outline, f.thickness, host), host, "host")->getId();
    }
    auto* solid = xj3d::Solid::cast(leaf.openElement(ids.hostId));
    if (solid == nullptr)
        throw std::runtime_error("host not open");
    if (f.source == FamilySource::Placed) {
        xj3d::Solid* tool = detail::placedFamilyTool(db, leaf, f);
        ids.sourceId = tool->getId();
        if (solid->addModification(tool) != 0)
            throw std::runtime_error("primitive not in the host's chain");
        return ids;
    }
    const detail::FamilyFrame frame = detail::familySketchFrame(f);
    xj3d::Sketch* sketch = detail::familySketch(db, leaf, xj3d::SketchPlane(frame.origin, frame.normal, frame.u));
    // A mirrored frame: the profile drawn with v negated.
    const double v = f.source == FamilySource::Mirrored ? -1 : 1;
    const double y0 = v > 0 ? f.y0 : -f.y1;
    const double y1 = v > 0 ? f.y1 : -f.y0;
    if (f.circle)
        detail::addFamilyCircle(db, leaf, sketch, f.x0, v * f.y0, f.x1);
    else if (f.slot)
        detail::addFamilySlot(db, leaf, sketch, f.x0, y0, f.x1, y1);
    else
        detail::addFamilyRectangle(db, leaf, sketch, f.x0, y0, f.x1, y1);
    xj3d::Extrusion* tool = nullptr;
    if (f.cut) {
        ids.sourceId =
            detail::addedTo(leaf, xj3d::Extrusion::createCut(&db, sketch, -f.depth, solid, tool), tool, "cut")
                ->getId();
    } else {
        ids.sourceId =
            detail::addedTo(leaf, xj3d::Extrusion::create(&db, sketch, f.depth, tool), tool, "boss")->getId();
        if (solid->addModification(tool) != 0)
            throw std::runtime_error("boss not fused");
    }
    switch (f.source) {
    case FamilySource::Moved: {
        xj3d::Move* move = nullptr;
        detail::addedTo(leaf, xj3d::Move::create(&db, tool, f.shift, move), move, "move");
        break;
    }
    case FamilySource::Turned: {
        xj3d::Rotate* rotate = nullptr;
        detail::addedTo(leaf, xj3d::Rotate::create(&db, tool, f.pivot, f.pivotAxis, f.turn, rotate), rotate,
                        "rotate");
        break;
    }
    case FamilySource::Mirrored: {
        xj3d::Mirror* mirror = nullptr;
        const xjge::Vector3 n = f.pivotAxis.normalized();
        const xjge::Vector3 u = std::fabs(n.x()) < 0.9 ? xjge::Vector3::kXAxis.cross(n).normalized()
                                                       : xjge::Vector3::kYAxis.cross(n).normalized();
        detail::addedTo(leaf, xj3d::Mirror::create(&db, tool, xj3d::SketchPlane(f.pivot, n, u), mirror), mirror,
                        "mirror");
        break;
    }
    case FamilySource::Sketched:
    case FamilySource::Placed:
        break;
    }
    return ids;
}

// The family's pattern of the tool, in the open leaf: a circular one (about
// the z axis on a disc, unless the family gives its own axis) or a linear
// one. Its status; the pattern's id goes into `ids` when it is made.
inline xj::ErrorStatus addFamilyPattern(xjdb::Database& db, xjdb::Transaction& leaf, const PatternFamily& f,
                                        PatternFamilyIds& ids)
{
    auto* host = xj3d::Solid::cast(leaf.openElement(ids.hostId));
    const auto* source = xj3d::Solid::cast(db.getElement(ids.sourceId));
    xj::ErrorStatus status = 0;
    xjdb::Element* made = nullptr;
    if (f.circular()) {
        xj3d::CircularPattern* ring = nullptr;
        status = xj3d::CircularPattern::create(host, source, f.axisPoint, f.axisDirection, f.angle, f.count1,
                                               f.clockwise, ring);
        made = ring;
    } else {
        xj3d::LinearPattern* grid = nullptr;
        status = xj3d::LinearPattern::create(host, source, f.direction1, f.count1, f.spacing1, f.direction2, f.count2,
                                             f.spacing2, grid);
        made = grid;
    }
    if (made) {
        if (leaf.addElement(made) != 0)
            throw std::runtime_error("pattern not added");
        ids.patternId = made->getId();
    }
    return status;
}

// Where a face or edge lies and how large it is: the key that finds the same
// face or edge in two results built apart. An edge of no length (a
// degenerated one, which may or may not keep a curve of its own) lies at its
// vertex: its centre of mass is no place.
using ShapePlace = std::array<long long, 5>;

inline ShapePlace placeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    if (shape.ShapeType() == TopAbs_FACE)
        BRepGProp::SurfaceProperties(shape, props);
    else
        BRepGProp::LinearProperties(shape, props);
    gp_Pnt centre = props.CentreOfMass();
    if (shape.ShapeType() == TopAbs_EDGE && std::fabs(props.Mass()) < 1e-9) {
        const TopoDS_Vertex vertex = TopExp::FirstVertex(TopoDS::Edge(shape));
        if (!vertex.IsNull())
            centre = BRep_Tool::Pnt(vertex);
    }
    const auto rounded = [](double v) { return std::llround(v * 1e4); };
    return {shape.ShapeType(), rounded(centre.X()), rounded(centre.Y()), rounded(centre.Z()), rounded(props.Mass())};
}

// What a pattern's rebuild leaves behind.
struct PatternOutcome {
    bool valid = false;
    double volume = 0;
    int faces = 0;
    int edges = 0;
    // The names of the faces and edges at each place.
    std::map<ShapePlace, std::vector<xj3d::TopoName>> names;
    std::vector<uint32_t> newFaces;
    double smallestFace = 0;  // the area of the smallest face
    unsigned patternError = 0;
    unsigned hostError = 0;
    bool namedOnce = false;
};

inline PatternOutcome outcomeOf(xjdb::Database& db, const xjdb::ElementId& hostId, const xjdb::ElementId& patternId)
{
    PatternOutcome o;
    const auto* host = xj3d::Solid::cast(db.getElement(hostId));
    const TopoDS_Shape shape = host->getShape();
    const xj3d::TopoNaming& naming = *static_cast<const xj3d::SolidImpl*>(host->getImpl())->getTopoNaming();
    o.valid = !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid();
    if (!shape.IsNull()) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(shape, props);
        o.volume = props.Mass();
        for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
            TopTools_IndexedMapOfShape map;
            TopExp::MapShapes(shape, type, map);
            (type == TopAbs_FACE ? o.faces : o.edges) = map.Extent();
            for (int i = 1; i <= map.Extent(); ++i) {
                o.names[placeOf(map(i))].push_back(naming.getName(map(i)));
                if (type == TopAbs_FACE) {
                    GProp_GProps area;
                    BRepGProp::SurfaceProperties(map(i), area);
                    o.smallestFace = i == 1 ? area.Mass() : std::min(o.smallestFace, area.Mass());
                }
            }
        }
    }
    for (auto& entry : o.names)
        std::sort(entry.second.begin(), entry.second.end());
    o.newFaces = static_cast<const xj3d::PatternImpl*>(db.getElement(patternId)->getImpl())->getNewFaces();
    const auto errors = xjdb::DatabaseImpl::of(&db)->getTransactionManager()->getElementErrors();
    const auto errorOf = [&](const xjdb::ElementId& id) {
        auto it = errors.find(id);
        return it == errors.end() ? 0u : it->second;
    };
    o.patternError = errorOf(patternId);
    o.hostError = errorOf(hostId);
    std::vector<std::string> lines;
    o.namedOnce = naming.check(shape, lines);
    return o;
}

inline std::string textOf(const xj3d::TopoName& name)
{
    std::string out = "[";
    for (size_t i = 0; i < name.size(); ++i)
        out += (i ? " " : "") + std::to_string(name[i]);
    return out + "]";
}

inline std::string textOf(const std::vector<xj3d::TopoName>& names)
{
    std::string out;
    for (const xj3d::TopoName& name : names)
        out += (out.empty() ? "" : " ") + textOf(name);
    return out.empty() ? "-" : out;
}

// A place as a line of text: face or edge, centre and size.
inline std::string textOf(const ShapePlace& place)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s at (%.4f, %.4f, %.4f) size %.4f", place[0] == TopAbs_FACE ? "face" : "edge",
                  place[1] * 1e-4, place[2] * 1e-4, place[3] * 1e-4, place[4] * 1e-4);
    return text;
}

// Every way in which `one` differs from `other`, a line each; none when the
// two agree (volumes to a relative 1e-6). Names are compared place by place,
// places paired where they differ by `slack` rounding steps at most.
inline std::vector<std::string> differencesBetween(const PatternOutcome& one, const PatternOutcome& other,
                                                   long long slack = 1)
{
    std::vector<std::string> lines;
    const auto differ = [&](const char* what, auto a, auto b) {
        if (a != b)
            lines.push_back(std::string(what) + " " + std::to_string(a) + " / " + std::to_string(b));
    };
    differ("valid", one.valid, other.valid);
    if (!(std::fabs(one.volume - other.volume) <= 1e-6 * std::fabs(other.volume)))
        lines.push_back("volume " + std::to_string(one.volume) + " / " + std::to_string(other.volume));
    differ("faces", one.faces, other.faces);
    differ("edges", one.edges, other.edges);
    // Places rounded apart in the two (a centre or size on the edge of a
    // rounding step) are paired when they differ by one step at most.
    std::vector<ShapePlace> onlyInOne;
    std::vector<ShapePlace> onlyInOther;
    for (const auto& entry : one.names)
        if (other.names.count(entry.first) == 0)
            onlyInOne.push_back(entry.first);
    for (const auto& entry : other.names)
        if (one.names.count(entry.first) == 0)
            onlyInOther.push_back(entry.first);
    std::map<ShapePlace, ShapePlace> paired;
    for (const ShapePlace& a : onlyInOne) {
        for (auto b = onlyInOther.begin(); b != onlyInOther.end(); ++b) {
            bool near = (*b)[0] == a[0];
            for (size_t k = 1; k < a.size(); ++k)
                near = near && std::llabs((*b)[k] - a[k]) <= slack;
            if (near) {
                paired[a] = *b;
                onlyInOther.erase(b);
                break;
            }
        }
    }
    const auto differingNames = [&](const ShapePlace& place, const std::vector<xj3d::TopoName>* a,
                                    const std::vector<xj3d::TopoName>* b) {
        if (!a || !b || *a != *b)
            lines.push_back("names of the " + textOf(place) + ": " + (a ? textOf(*a) : "-") + " / " +
                            (b ? textOf(*b) : "-"));
    };
    for (const auto& [place, names] : one.names) {
        auto found = other.names.find(place);
        auto pair = paired.find(place);
        if (found != other.names.end())
            differingNames(place, &names, &found->second);
        else if (pair != paired.end())
            differingNames(place, &names, &other.names.at(pair->second));
        else
            differingNames(place, &names, nullptr);
    }
    for (const ShapePlace& place : onlyInOther)
        differingNames(place, nullptr, &other.names.at(place));
    if (one.newFaces != other.newFaces) {
        size_t k = 0;
        while (k < one.newFaces.size() && k < other.newFaces.size() && one.newFaces[k] == other.newFaces[k])
            ++k;
        lines.push_back("new-face records differ from word " + std::to_string(k) + " (" +
                        std::to_string(one.newFaces.size()) + " / " + std::to_string(other.newFaces.size()) +
                        " words)");
    }
    differ("pattern error", one.patternError, other.patternError);
    differ("host error", one.hostError, other.hostError);
    differ("named once", one.namedOnce, other.namedOnce);
    return lines;
}

}  // namespace orvextest
