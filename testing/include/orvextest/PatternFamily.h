// Pattern families: a host plate or disc, a tool of it (a round or
// rectangular boss on its top, or a hole or pocket cut down from it) and a
// linear or circular pattern of the tool, built through the kernel's create
// functions as commands build them; what a rebuild leaves (validity, volume,
// counts, the names of faces and edges keyed by place, the new-face record,
// errors) and the differences between two such outcomes. The pattern tests
// and the differential program (bench/PatternDifferential.cpp) compare a
// pattern's two ways of combining its copies with these.
#pragma once

#include <xj3d/CircularPattern.h>
#include <xj3d/Extrusion.h>
#include <xj3d/LinearPattern.h>
#include <xj3d/PatternImpl.h>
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
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvextest {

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
};

constexpr double kPatternHostThickness = 5;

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

// The host and its tool, in the open leaf: the outline extruded by 5, then
// the tool's profile on the top face extruded up and fused, or cut down.
inline PatternFamilyIds buildFamilyHostAndTool(xjdb::Database& db, xjdb::Transaction& leaf, const PatternFamily& f)
{
    PatternFamilyIds ids;
    xj3d::Sketch* outline = detail::familySketch(db, leaf, xj3d::SketchPlane());
    if (f.disc)
        detail::addFamilyCircle(db, leaf, outline, 0, 0, f.size);
    else
        detail::addFamilyRectangle(db, leaf, outline, 0, 0, f.size, f.width);
    xj3d::Extrusion* host = nullptr;
    ids.hostId = detail::addedTo(leaf, xj3d::Extrusion::create(&db, outline, kPatternHostThickness, host), host,
                                 "host")
                     ->getId();
    xj3d::Sketch* sketch = detail::familySketch(
        db, leaf,
        xj3d::SketchPlane(xjge::Vector3(0, 0, kPatternHostThickness), xjge::Vector3::kZAxis, xjge::Vector3::kXAxis));
    if (f.circle)
        detail::addFamilyCircle(db, leaf, sketch, f.x0, f.y0, f.x1);
    else
        detail::addFamilyRectangle(db, leaf, sketch, f.x0, f.y0, f.x1, f.y1);
    auto* solid = xj3d::Solid::cast(leaf.openElement(ids.hostId));
    if (solid == nullptr)
        throw std::runtime_error("host not open");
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
    return ids;
}

// The family's pattern of the tool, in the open leaf: a circular one about
// the z axis on a disc, a linear one on a plate. Its status; the pattern's
// id goes into `ids` when it is made.
inline xj::ErrorStatus addFamilyPattern(xjdb::Database& db, xjdb::Transaction& leaf, const PatternFamily& f,
                                        PatternFamilyIds& ids)
{
    auto* host = xj3d::Solid::cast(leaf.openElement(ids.hostId));
    const auto* source = xj3d::Solid::cast(db.getElement(ids.sourceId));
    xj::ErrorStatus status = 0;
    xjdb::Element* made = nullptr;
    if (f.disc) {
        xj3d::CircularPattern* ring = nullptr;
        status = xj3d::CircularPattern::create(host, source, xjge::Vector3::kZero, xjge::Vector3::kZAxis, f.angle,
                                               f.count1, false, ring);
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
// face or edge in two results built apart.
using ShapePlace = std::array<long long, 5>;

inline ShapePlace placeOf(const TopoDS_Shape& shape)
{
    GProp_GProps props;
    if (shape.ShapeType() == TopAbs_FACE)
        BRepGProp::SurfaceProperties(shape, props);
    else
        BRepGProp::LinearProperties(shape, props);
    const gp_Pnt centre = props.CentreOfMass();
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
            for (int i = 1; i <= map.Extent(); ++i)
                o.names[placeOf(map(i))].push_back(naming.getName(map(i)));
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
// two agree (volumes to a relative 1e-6). Names are compared place by place.
inline std::vector<std::string> differencesBetween(const PatternOutcome& one, const PatternOutcome& other)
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
                near = near && std::llabs((*b)[k] - a[k]) <= 1;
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
