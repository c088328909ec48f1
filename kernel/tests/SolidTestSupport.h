// Sketches, extrusions and the Open CASCADE checks shared by the solid tests:
// validity, mass properties, sub-shape counts, and faces and edges found by
// where they lie.
#pragma once

#include <xj3d/Extrusion.h>
#include <xj3d/ExtrusionImpl.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/Solid.h>
#include <xj3d/SolidImpl.h>
#include <xj3d/TopoNaming.h>

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "KernelTestSupport.h"

#include <orvextest/ShapeCheck.h>

namespace xj3d::test {

using orvextest::countOf;
using orvextest::isSolid;
using orvextest::volumeOf;

struct Box3 {
    double xmin, ymin, zmin, xmax, ymax, zmax;
};

// The shape must have some geometry, because Bnd_Box::Get throws on a void box.
inline Box3 boundsOf(const TopoDS_Shape& shape)
{
    Bnd_Box box;
    // Measures the exact geometry, using neither the triangulation nor the shape tolerances, so
    // bounds can be compared to within 1e-7.
    BRepBndLib::AddOptimal(shape, box, false, false);
    Box3 b{};
    box.Get(b.xmin, b.ymin, b.zmin, b.xmax, b.ymax, b.zmax);
    return b;
}

// The smallest area of a face of `shape`: a face bounded the wrong way round
// measures below zero.
inline double smallestFaceArea(const TopoDS_Shape& shape)
{
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    double smallest = 0;
    for (int i = 1; i <= faces.Extent(); ++i) {
        GProp_GProps area;
        BRepGProp::SurfaceProperties(faces(i), area);
        // The first face sets the value, since starting from 0 would hide a smallest area above
        // zero. Areas of 4, 2 and 3 give 4, 2 and 2 in turn; a shape without faces returns 0.
        smallest = i == 1 ? area.Mass() : std::min(smallest, area.Mass());
    }
    return smallest;
}

// The face or edge of `shape` whose centre of mass lies at `p`; null when none
// is there.
inline TopoDS_Shape subShapeAt(const TopoDS_Shape& shape, TopAbs_ShapeEnum type, const gp_Pnt& p)
{
    // Each shared sub-shape is listed once, under an index that starts at 1.
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, type, map);
    for (int i = 1; i <= map.Extent(); ++i) {
        GProp_GProps props;
        if (type == TopAbs_FACE)
            BRepGProp::SurfaceProperties(map(i), props);
        else
            BRepGProp::LinearProperties(map(i), props);
        // The first match in enumeration order wins. A face filling the rectangle from (0, 0) to
        // (10, 20) in the xy plane is found at (5, 10, 0). For a ring the centre lies in the hole,
        // so the point need not be on the face.
        if (props.CentreOfMass().Distance(p) < 1e-7)
            return map(i);
    }
    return TopoDS_Shape();
}

// Names of every face, then every edge, in enumeration order.
inline std::vector<TopoName> namesInOrder(const TopoNaming& naming, const TopoDS_Shape& shape)
{
    std::vector<TopoName> names;
    for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_EDGE}) {
        TopTools_IndexedMapOfShape map;
        // A null shape leaves the map empty, so the result is an empty list. A box gives 6 face
        // names followed by 12 edge names.
        if (!shape.IsNull())
            TopExp::MapShapes(shape, type, map);
        for (int i = 1; i <= map.Extent(); ++i)
            names.push_back(naming.getName(map(i)));
    }
    return names;
}

// Returns a reference to the solid's own naming, not a copy. The solid must not be null.
inline const TopoNaming& namingOf(const Solid* solid)
{
    return *static_cast<const SolidImpl*>(solid->getImpl())->getTopoNaming();
}

// On failure the lines collected by the naming's check become the test message, separated by
// semicolons.
inline ::testing::AssertionResult checksOut(const Solid* solid)
{
    std::vector<std::string> lines;
    if (namingOf(solid).check(solid->getShape(), lines))
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const std::string& line : lines)
        failure << line << "; ";
    return failure;
}

// A document file in the temporary folder, removed with the object.
class TempDocument {
public:
    // Only the path is made here; the file appears with the first write. The process id and `name`
    // keep documents apart between runs and within one.
    explicit TempDocument(const char* name)
        : _path(std::filesystem::temp_directory_path() /
                (std::string("xj3d_solid_") + std::to_string(::getpid()) + "_" + name + ".orvt"))
    {
    }
    ~TempDocument() { std::filesystem::remove(_path); }
    std::wstring wide() const { return _path.wstring(); }
    // A file that does not exist reads as an empty string.
    std::string read() const
    {
        std::ifstream in(_path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the whole content. The stream closes at the end of the statement, so the file can
    // be read straight away.
    void write(const std::string& text) const { std::ofstream(_path) << text; }

private:
    std::filesystem::path _path;
};

// The building helpers work inside a leaf transaction that the caller has open, and each adds its
// element to that transaction before linking it to others. The lookups at the end read the state
// through the fixture's database.
class SolidTest : public KernelTest {
protected:
    Sketch* newSketch(xjdb::Transaction& leaf, const SketchPlane& plane = SketchPlane())
    {
        Sketch* sketch = nullptr;
        return added(leaf, Sketch::create(&db, plane, sketch), sketch);
    }

    SketchLine* addLine(xjdb::Transaction& leaf, Sketch* sketch, double x0, double y0, double x1, double y1)
    {
        SketchLine* line = nullptr;
        added(leaf, SketchLine::create(&db, xjge::Vector2(x0, y0), xjge::Vector2(x1, y1), line), line);
        EXPECT_EQ(sketch->addEntity(line), 0);
        return line;
    }

    SketchCircle* addCircle(xjdb::Transaction& leaf, Sketch* sketch, double x, double y, double r)
    {
        SketchCircle* circle = nullptr;
        added(leaf, SketchCircle::create(&db, xjge::Vector2(x, y), r, circle), circle);
        EXPECT_EQ(sketch->addEntity(circle), 0);
        return circle;
    }

    // Four lines counter-clockwise about the normal: bottom, right, top, left.
    std::vector<xjdb::ElementId> addRectangle(xjdb::Transaction& leaf, Sketch* sketch, double x0, double y0,
                                              double x1, double y1)
    {
        // Elements of a braced list are evaluated from left to right, so the lines are also
        // created in this order. Each ends where the next begins, and the last returns to the
        // first corner.
        return {addLine(leaf, sketch, x0, y0, x1, y0)->getId(), addLine(leaf, sketch, x1, y0, x1, y1)->getId(),
                addLine(leaf, sketch, x1, y1, x0, y1)->getId(), addLine(leaf, sketch, x0, y1, x0, y0)->getId()};
    }

    // Moves the four lines of addRectangle onto another rectangle, in the
    // same order.
    void reshapeRectangle(xjdb::Transaction& leaf, const std::vector<xjdb::ElementId>& lines, double x0, double y0,
                          double x1, double y1)
    {
        const xjge::Vector2 corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (size_t i = 0; i < 4; ++i) {
            auto* line = SketchLine::cast(leaf.openElement(lines[i]));
            EXPECT_EQ(line->setStartPoint(corners[i]), 0);
            EXPECT_EQ(line->setEndPoint(corners[(i + 1) % 4]), 0);
        }
    }

    Extrusion* extrude(xjdb::Transaction& leaf, Sketch* sketch, double depth)
    {
        Extrusion* extrusion = nullptr;
        return added(leaf, Extrusion::create(&db, sketch, depth, extrusion), extrusion);
    }

    template <class T>
    const T* element(const xjdb::ElementId& id) const
    {
        return T::cast(db.getElement(id));
    }

    unsigned int errorOf(const xjdb::ElementId& id) const
    {
        // Held in a local so that the iterator stays valid while it is read. An element without an
        // entry has no error and gives 0.
        const auto errors = manager().getElementErrors();
        auto it = errors.find(id);
        return it == errors.end() ? 0u : it->second;
    }
};

}  // namespace xj3d::test
