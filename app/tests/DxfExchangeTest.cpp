// DXF exchange of sketches: what the exporter writes, read back by ezdxf and
// by the importer, and written the same under every locale (as are the
// files of the other writers); what the importer makes of small files
// written here and of the DXF files Debian ships.

#include "commands/DxfFileWriter.h"
#include "commands/DxfSketchExporter.h"
#include "commands/DxfSketchImporter.h"
#include "commands/Exchange.h"

#include "DxfTextSupport.h"

#include <xj3d/Extrusion.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchProfile.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>

#include <orvextest/BoundedChild.h>
#include <orvextest/ModelBuilder.h>
#include <orvextest/TestData.h>

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <locale.h>

namespace {

constexpr double kPi = 3.141592653589793;

using dxftext::group;
using xjge::Vector2;

// The keys are the full class names, such as "xj3d::SketchLine", and a class with no entity has no
// key. Comparing the whole map with an expected one therefore fails on an unexpected kind as well
// as on a wrong number.
std::map<std::string, int> countByClass(const std::vector<const xjdb::Element*>& entities)
{
    std::map<std::string, int> counts;
    for (const xjdb::Element* e : entities)
        ++counts[e->getClassInfo().className()];
    return counts;
}

// Gives a null handle for a null element and for one whose implementation is not a spline, so a
// caller has to test the result with IsNull, or know the kind already, before it evaluates the
// curve.
opencascade::handle<Geom2d_BSplineCurve> curveOf(const xjdb::Element* element)
{
    const auto* impl = element ? dynamic_cast<const xj3d::SketchSplineImpl*>(element->getImpl()) : nullptr;
    return impl ? impl->getOccSpline() : nullptr;
}

// A drawing with only an ENTITIES section (and the blocks given).
std::string drawing(const std::string& entities, const std::string& blocks = std::string())
{
    // There is no HEADER or TABLES section. When blocks are given they must be complete BLOCK to
    // ENDBLK records, and their section stands before ENTITIES, so a reader has met the
    // definitions by the time it reaches an INSERT.
    std::string text;
    if (!blocks.empty())
        text += group(0, "SECTION") + group(2, "BLOCKS") + blocks + group(0, "ENDSEC");
    return text + group(0, "SECTION") + group(2, "ENTITIES") + entities + group(0, "ENDSEC") + group(0, "EOF");
}

// Groups 210, 220 and 230 are an entity's extrusion direction. With (0, 0, -1) the entity's own x
// axis points along the drawing's -x while y stays, so a circle centred at (10, 0) lies at (-10,
// 0) in the drawing.
std::string extrusionDownwards()
{
    return group(210, 0.0) + group(220, 0.0) + group(230, -1.0);
}

std::string line(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return group(0, "LINE") + group(8, "0") + group(10, x1) + group(20, y1) + group(30, z1) + group(11, x2) +
           group(21, y2) + group(31, z2);
}

// The extra groups come after the radius, so a caller can append a colour or an extrusion
// direction without building the entity by hand.
std::string circle(double x, double y, double z, double r, const std::string& extra = std::string())
{
    return group(0, "CIRCLE") + group(8, "0") + group(10, x) + group(20, y) + group(30, z) + group(40, r) + extra;
}

// Both angles are in degrees, and the arc runs counter-clockwise from start to end in the entity's
// own axes. The sketch classes count in radians, which is why expectArc converts before it
// compares.
std::string arc(double x, double y, double r, double start, double end, const std::string& extra = std::string())
{
    return group(0, "ARC") + group(8, "0") + group(10, x) + group(20, y) + group(30, 0.0) + group(40, r) + extra +
           group(50, start) + group(51, end);
}

// The bulge belongs to the segment from this vertex to the next and is the tangent of a quarter of
// the arc's angle: 0 is a straight line, 1 a half circle, and a negative value runs clockwise.
struct Vertex {
    double x, y, bulge;
};

// The vertex count in group 90 is taken from the list and written before the vertices, so the text
// is consistent as built; tests that need a wrong count replace that group afterwards. In the
// flags, 1 closes the polyline and 128 concerns the line type alone.
std::string lwpolyline(const std::vector<Vertex>& vertices, int flags, const std::string& extra = std::string())
{
    std::string text = group(0, "LWPOLYLINE") + group(8, "0") + group(90, std::to_string(vertices.size())) +
                       group(70, std::to_string(flags)) + extra;
    for (const Vertex& v : vertices)
        text += group(10, v.x) + group(20, v.y) + group(42, v.bulge);
    return text;
}

// Group 11 holds the end of the major axis relative to the centre, here (10, 0), and with the
// ratio 0.5 the minor half axis is 5. Start and end are parameters in radians, unlike the degrees
// of an ARC, so a full ellipse runs from 0 to 2 pi.
std::string ellipse(double start, double end, const std::string& extra = std::string())
{
    return group(0, "ELLIPSE") + group(8, "0") + group(10, 0.0) + group(20, 0.0) + group(30, 0.0) + group(11, 10.0) +
           group(21, 0.0) + group(31, 0.0) + extra + group(40, 0.5) + group(41, start) + group(42, end);
}

// A cubic over four control points with the given knots (and weights).
std::string spline(const std::vector<double>& knots, const std::vector<double>& weights = {})
{
    const double points[4][2] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    // Flag 8 marks a planar spline, and 12 adds the rational bit 4 when weights are given. The
    // knot count follows the list passed in while the four control points are fixed, so a cubic
    // that fits needs 4 + 3 + 1 = 8 knots; a shorter list yields a spline with correct counts that
    // still makes no curve.
    std::string text = group(0, "SPLINE") + group(8, "0") + group(70, weights.empty() ? "8" : "12") +
                       group(71, "3") + group(72, std::to_string(knots.size())) + group(73, "4") + group(74, "0");
    for (double k : knots)
        text += group(40, k);
    for (double w : weights)
        text += group(41, w);
    for (const auto& p : points)
        text += group(10, p[0]) + group(20, p[1]) + group(30, 0.0);
    return text;
}

// Adds a new entity to the transaction and the sketch, as the commands do.
template <class Entity>
Entity* adopt(xjdb::Transaction* leaf, xj3d::Sketch* sketch, Entity* entity, bool construction = false)
{
    // A create that failed leaves the pointer null. That is reported here and the function
    // returns, so the caller's remaining entities are still made and the test goes on as failed.
    EXPECT_NE(entity, nullptr);
    if (!entity)
        return nullptr;
    EXPECT_EQ(leaf->addElement(entity), 0);
    EXPECT_EQ(sketch->addEntity(entity), 0);
    // The flag is set on types derived from SketchCurve; for others, such as SketchPoint, this
    // block is discarded at compile time and a true argument has no effect.
    if constexpr (std::is_base_of_v<xj3d::SketchCurve, Entity>)
        if (construction)
            EXPECT_EQ(entity->setConstruction(true), 0);
    // The cast is null for everything but splines, which get their curve updated once they are in
    // the transaction and the sketch.
    if (auto* impl = dynamic_cast<xj3d::SketchSplineImpl*>(entity->getImpl()))
        impl->updateGeometry();
    return entity;
}

// Each end value stands degree + 1 = 4 times, so the curve starts at the first control point and
// ends at the last. Stored as distinct knots this is {0, 1} with multiplicities {4, 4}, the form
// ImportCases checks.
const std::vector<double> kClampedCubic = {0, 0, 0, 0, 1, 1, 1, 1};

// Every test gets its own database and its own folder, so undo state and file names do not carry
// over between tests. Sketches come from makeSketch or import, each of which opens and closes one
// transaction; a test that needs a further step, such as an extrusion, starts it itself after
// these have returned.
class DxfTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to write into
    // a folder that was never made.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    xjdb::TransactionManagerImpl& manager() { return *xjdb::DatabaseImpl::of(&db)->getTransactionManager(); }

    // A sketch on the plane with the entities `fill` makes, as one step.
    xj3d::Sketch* makeSketch(const std::function<void(xjdb::Transaction*, xj3d::Sketch*)>& fill,
                             const xj3d::SketchPlane& plane = xj3d::SketchPlane())
    {
        // The callback runs between the start and the end of the transaction, so the sketch and
        // everything `fill` adds form a single step. The callback must use the transaction it is
        // handed and leave it open, since it is ended here.
        xjdb::Transaction* leaf = manager().startTransaction();
        EXPECT_NE(leaf, nullptr);
        xj3d::Sketch* sketch = nullptr;
        EXPECT_EQ(xj3d::Sketch::create(&db, plane, sketch), 0);
        leaf->addElement(sketch);
        fill(leaf, sketch);
        EXPECT_EQ(manager().endTransaction(), 0);
        return sketch;
    }

    // The sketch's live entities in their order.
    std::vector<const xjdb::Element*> entitiesOf(const xj3d::Sketch* sketch)
    {
        std::vector<const xjdb::Element*> entities;
        // The iterator gives ids, not elements. An id the database no longer resolves gives null
        // and is left out, so the result can be shorter than the sketch's own list.
        for (auto it = sketch->newIterator(); !it->done(); it->next())
            if (const xjdb::Element* e = db.getElement(it->item()))
                entities.push_back(e);
        return entities;
    }

    // Opening for writing empties an existing file, so one name can serve case after case. The
    // file is opened without the text flag: line ends and byte-order marks reach the disk exactly
    // as given, which the tests of file layouts rely on.
    QString write(const QString& name, const std::string& text)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
        return file.fileName();
    }

    // The file read into a new sketch on the XY plane, as the import
    // command does; null when the reader fails (nothing is kept then).
    xj3d::Sketch* import(const QString& path)
    {
        xjdb::Transaction* leaf = manager().startTransaction();
        EXPECT_NE(leaf, nullptr);
        xj3d::Sketch* sketch = nullptr;
        EXPECT_EQ(xj3d::Sketch::create(&db, xj3d::SketchPlane(), sketch), 0);
        leaf->addElement(sketch);
        // The importer works inside the transaction opened above. When it fails, aborting takes
        // back the new sketch together with whatever was read so far, so a failed import leaves
        // neither an open transaction nor a step to undo; later tests check both.
        if (!DxfSketchImporter().importSketch(leaf, sketch, path.toStdWString())) {
            manager().abortTransaction();
            return nullptr;
        }
        EXPECT_EQ(manager().endTransaction(), 0);
        return sketch;
    }
    // Each call writes over the same file but reads it into a new sketch, so the result holds this
    // text's entities alone. A failed import is reported here, because the empty list returned for
    // it would otherwise look like a drawing that was read and had nothing to keep.
    std::vector<const xjdb::Element*> importedEntities(const std::string& text)
    {
        const xj3d::Sketch* sketch = import(write("case.dxf", text));
        EXPECT_NE(sketch, nullptr);
        return sketch ? entitiesOf(sketch) : std::vector<const xjdb::Element*>();
    }

    xjdb::Database db;
    QTemporaryDir folder;
};

// ------------------------------------------------------------ export

// The sketch of every kind the exporter writes.
void fillAllKinds(xjdb::Database* db, xjdb::Transaction* leaf, xj3d::Sketch* sketch)
{
    // The order of the entities below is part of the tests: they look up 2 for the centre line, 3
    // and 4 for the two circles, 5 for the arc, 6 for the ellipse, 8 for the cubic and 10 for the
    // closed spline. Add a new kind at the end, and raise the expected total of 11 and the counts
    // by type with it.
    auto make = [&](auto* entity, bool construction = false) { adopt(leaf, sketch, entity, construction); };
    xj3d::SketchPoint* point = nullptr;
    xj3d::SketchPoint::create(db, Vector2(1, 2), point);
    make(point);
    xj3d::SketchLine* line = nullptr;
    xj3d::SketchLine::create(db, Vector2(0, 0), Vector2(10, 5), line);
    make(line);
    xj3d::SketchCenterLine* centreLine = nullptr;
    xj3d::SketchCenterLine::create(db, Vector2(-5, 0), Vector2(-5, 10), centreLine);
    make(centreLine);
    xj3d::SketchCircle* circle = nullptr;
    xj3d::SketchCircle::create(db, Vector2(3, 4), 2.5, circle);
    make(circle);
    xj3d::SketchCircle* constructionCircle = nullptr;
    xj3d::SketchCircle::create(db, Vector2(-3, 4), 1.5, constructionCircle);
    make(constructionCircle, true);
    xj3d::SketchArc* arc = nullptr;
    // The angles are in radians here; the file must show them as 0 and 90 degrees.
    xj3d::SketchArc::create(db, Vector2(20, 0), 4, 0.0, kPi / 2, arc);
    make(arc);
    xj3d::SketchEllipse* ellipse = nullptr;
    // The major axis (6, 8) is slanted, with a length of 10, so a round trip that lost its
    // direction or swapped its components would not pass unnoticed.
    xj3d::SketchEllipse::create(db, Vector2(0, 20), Vector2(6, 8), 0.5, ellipse);
    make(ellipse);
    xj3d::SketchEllipseArc* ellipseArc = nullptr;
    xj3d::SketchEllipseArc::create(db, Vector2(30, 20), Vector2(0, 5), 0.4, 0.5, 4.0, ellipseArc);
    make(ellipseArc);
    xj3d::SketchSpline* cubic = nullptr;
    // Degree 3 over four control points needs 4 + 3 + 1 = 8 knots, the number expected of ezdxf
    // for entity 8.
    xj3d::SketchSpline::create(db, 3, {Vector2(0, 30), Vector2(5, 35), Vector2(10, 25), Vector2(15, 30)}, cubic);
    make(cubic);
    xj3d::SketchSpline* fitted = nullptr;
    xj3d::SketchSpline::create(db, {Vector2(0, 40), Vector2(4, 43), Vector2(9, 41), Vector2(12, 45)}, fitted);
    make(fitted);
    xj3d::SketchSpline* closed = nullptr;
    // The last point repeats the first, and this is what closes the curve. The file must then
    // carry the closed bit, giving flags 8 + 1 = 9.
    xj3d::SketchSpline::create(
        db, {Vector2(20, 40), Vector2(26, 42), Vector2(25, 48), Vector2(19, 46), Vector2(20, 40)}, closed);
    make(closed);
}

// Debian's own python3 with ezdxf reads the file and answers in JSON.
QJsonObject readWithEzdxf(const QString& path)
{
    // The entities are counted before and after the audit, because ezdxf may delete what it cannot
    // repair and a count taken afterwards alone would hide that. A colour or line type that is
    // absent is reported as 256 or BYLAYER, the values that mean "as the layer", so the test sees
    // no difference between leaving them out and writing them.
    static const char* script = R"(
import json, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
before = len(msp)
auditor = doc.audit()
out = {"version": doc.dxfversion, "errors": len(auditor.errors), "before": before, "after": len(msp),
       "entities": []}
for e in msp:
    d = {"type": e.dxftype(), "color": e.dxf.get("color", 256), "linetype": e.dxf.get("linetype", "BYLAYER")}
    if e.dxftype() == "ARC":
        d["angles"] = [e.dxf.start_angle, e.dxf.end_angle]
    if e.dxftype() == "ELLIPSE":
        d["params"] = [e.dxf.start_param, e.dxf.end_param]
    if e.dxftype() == "SPLINE":
        d["knots"] = len(e.knots)
        d["controlPoints"] = len(e.control_points)
        d["weights"] = len(e.weights)
        d["flags"] = e.dxf.flags
    out["entities"].append(d)
print(json.dumps(out))
)";
    QProcess python;
    // The absolute path picks the system's interpreter even when another python3, perhaps without
    // ezdxf, comes first on the PATH. With -c the script is an argument, and the file's path
    // arrives as sys.argv[1].
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that is no JSON gives an empty object. The caller's comparisons then fail one by one,
    // and its check of the list's size stops it before it uses an index.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TEST_F(DxfTest, EzdxfReadsEveryKindWithItsAttributes)
{
    ORVEXTEST_SKIP_WITHOUT("/usr/lib/python3/dist-packages/ezdxf", "python3-ezdxf");
    const xj3d::Sketch* sketch = makeSketch([&](auto* leaf, auto* s) { fillAllKinds(&db, leaf, s); });
    ASSERT_TRUE(DxfSketchExporter().exportSketch(sketch, folder.filePath("all.dxf").toStdWString()));
    const QJsonObject read = readWithEzdxf(folder.filePath("all.dxf"));
    EXPECT_EQ(read["version"].toString(), "AC1015");
    EXPECT_EQ(read["errors"].toInt(), 0);
    EXPECT_EQ(read["before"].toInt(), 11);
    EXPECT_EQ(read["after"].toInt(), 11) << "the audit removed an entity";
    std::map<std::string, int> counts;
    std::vector<QJsonObject> entities;
    for (const QJsonValue& value : read["entities"].toArray()) {
        entities.push_back(value.toObject());
        ++counts[value.toObject()["type"].toString().toStdString()];
    }
    // These are eleven entities in fewer types than the sketch has: the centre line counts as a
    // LINE, the elliptical arc as an ELLIPSE, and all three splines, however they were made, as
    // SPLINE.
    EXPECT_EQ(counts, (std::map<std::string, int>{
                          {"POINT", 1}, {"LINE", 2}, {"CIRCLE", 2}, {"ARC", 1}, {"ELLIPSE", 2}, {"SPLINE", 3}}));
    ASSERT_EQ(entities.size(), 11u);
    // In the sketch's order.
    EXPECT_EQ(entities[2]["color"].toInt(), 6);
    // DXF has no centre line entity, so what sets it apart from a plain line in the file is its
    // colour, 6, and this line type. The construction circle is marked in the same way, with
    // colour 4 and DASHED.
    EXPECT_EQ(entities[2]["linetype"].toString(), "CENTER");
    EXPECT_EQ(entities[3]["color"].toInt(), 256);
    EXPECT_EQ(entities[4]["color"].toInt(), 4);
    EXPECT_EQ(entities[4]["linetype"].toString(), "DASHED");
    EXPECT_EQ(entities[5]["angles"].toArray()[0].toDouble(), 0.0);
    EXPECT_EQ(entities[5]["angles"].toArray()[1].toDouble(), 90.0);
    EXPECT_EQ(entities[6]["params"].toArray()[0].toDouble(), 0.0);
    // A whole ellipse is the same DXF entity as an elliptical arc, written with parameters from 0
    // to 2 pi. The comparison is exact, so the number must come through the file with every digit
    // a double needs.
    EXPECT_EQ(entities[6]["params"].toArray()[1].toDouble(), 6.283185307179586);
    EXPECT_EQ(entities[8]["knots"].toInt(), 8);
    EXPECT_EQ(entities[8]["controlPoints"].toInt(), 4);
    // No weights means that the spline is written as non-rational, in agreement with the flags,
    // which have the planar bit 8 and not the rational bit 4.
    EXPECT_EQ(entities[8]["weights"].toInt(), 0);
    EXPECT_EQ(entities[8]["flags"].toInt(), 8);
    EXPECT_EQ(entities[10]["flags"].toInt(), 9) << "closed, written clamped";
}

TEST_F(DxfTest, AnEmptySketchIsAnEmptyDrawingAndATiltedOneIsWrittenInItsPlane)
{
    const xj3d::Sketch* empty = makeSketch([](auto*, auto*) {});
    ASSERT_TRUE(DxfSketchExporter().exportSketch(empty, folder.filePath("empty.dxf").toStdWString()));
    QFile file(folder.filePath("empty.dxf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\nAC1015\n"));
    // The section's name followed directly by ENDSEC shows that nothing was written between them.
    // Group codes take three columns, hence the two blanks in front of the one-digit codes.
    EXPECT_TRUE(text.contains("  2\nENTITIES\n  0\nENDSEC\n"));
    EXPECT_TRUE(text.endsWith("  0\nEOF\n"));
    const xj3d::Sketch* read = import(file.fileName());
    ASSERT_NE(read, nullptr);
    // A drawing without entities is a successful import of nothing. This differs from a file whose
    // entities are all unusable, for which the import fails.
    EXPECT_TRUE(entitiesOf(read).empty());

    const xj3d::SketchPlane tilted(xjge::Vector3(1, 2, 3), xjge::Vector3(0, 1, 1), xjge::Vector3(1, 0, 0));
    ASSERT_TRUE(tilted.isValid());
    const xj3d::Sketch* sketch = makeSketch(
        [&](auto* leaf, auto* s) {
            xj3d::SketchLine* line = nullptr;
            xj3d::SketchLine::create(&db, Vector2(1, 2), Vector2(3, 4), line);
            adopt(leaf, s, line);
        },
        tilted);
    ASSERT_TRUE(DxfSketchExporter().exportSketch(sketch, folder.filePath("tilted.dxf").toStdWString()));
    // The file is read back onto the XY plane, not the tilted one. The end points match only if
    // the exporter wrote the sketch's own two coordinates and did not turn them into space with
    // the plane's origin and axes.
    const std::vector<const xjdb::Element*> lines = entitiesOf(import(folder.filePath("tilted.dxf")));
    ASSERT_EQ(lines.size(), 1u);
    const auto* back = xj3d::SketchLine::cast(lines[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getStartPoint(), Vector2(1, 2));
    EXPECT_EQ(back->getEndPoint(), Vector2(3, 4));
}

TEST_F(DxfTest, ARoundTripKeepsEveryEntity)
{
    const xj3d::Sketch* sketch = makeSketch([&](auto* leaf, auto* s) { fillAllKinds(&db, leaf, s); });
    ASSERT_TRUE(DxfSketchExporter().exportSketch(sketch, folder.filePath("all.dxf").toStdWString()));
    const std::vector<const xjdb::Element*> before = entitiesOf(sketch);
    const xj3d::Sketch* read = import(folder.filePath("all.dxf"));
    ASSERT_NE(read, nullptr);
    const std::vector<const xjdb::Element*> after = entitiesOf(read);
    // From here on the entities are compared in pairs by position, so the test also requires that
    // exporter and importer both keep the order.
    ASSERT_EQ(after.size(), before.size());
    constexpr double tolerance = 1e-9;
    auto near = [&](const Vector2& a, const Vector2& b) { return (a - b).length() <= tolerance; };
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i]->getClassInfo().className());
        const xjdb::Element* a = before[i];
        const xjdb::Element* b = after[i];
        // The construction circle comes back as an ordinary one: the colour and line type that
        // marked it in the file are not turned back into the flag.
        if (const auto* c = xj3d::SketchCurve::cast(b))
            EXPECT_FALSE(c->isConstruction());
        if (xj3d::SketchCenterLine::cast(a)) {
            ASSERT_NE(xj3d::SketchLine::cast(b), nullptr) << "a centre line comes back as a line";
        } else {
            // The class is asserted, not just expected, because the branches below cast the copy
            // to the original's class and use the result without another check.
            ASSERT_EQ(a->getClassInfo(), b->getClassInfo());
        }
        if (const auto* p = xj3d::SketchPoint::cast(a)) {
            EXPECT_TRUE(near(p->getPosition(), xj3d::SketchPoint::cast(b)->getPosition()));
        } else if (const auto* c = xj3d::SketchCircle::cast(a)) {
            EXPECT_TRUE(near(c->getCenter(), xj3d::SketchCircle::cast(b)->getCenter()));
            EXPECT_NEAR(c->getRadius(), xj3d::SketchCircle::cast(b)->getRadius(), tolerance);
        } else if (const auto* c = xj3d::SketchArc::cast(a)) {
            const auto* d = xj3d::SketchArc::cast(b);
            EXPECT_TRUE(near(c->getCenter(), d->getCenter()));
            EXPECT_NEAR(c->getRadius(), d->getRadius(), tolerance);
            EXPECT_NEAR(c->getStartAngle(), d->getStartAngle(), tolerance);
            EXPECT_NEAR(c->getEndAngle(), d->getEndAngle(), tolerance);
        } else if (const auto* c = xj3d::SketchEllipse::cast(a)) {
            const auto* d = xj3d::SketchEllipse::cast(b);
            EXPECT_TRUE(near(c->getCenter(), d->getCenter()));
            EXPECT_TRUE(near(c->getMajorAxis(), d->getMajorAxis()));
            EXPECT_NEAR(c->getRadiusRatio(), d->getRadiusRatio(), tolerance);
        } else if (const auto* c = xj3d::SketchEllipseArc::cast(a)) {
            const auto* d = xj3d::SketchEllipseArc::cast(b);
            EXPECT_TRUE(near(c->getCenter(), d->getCenter()));
            EXPECT_TRUE(near(c->getMajorAxis(), d->getMajorAxis()));
            EXPECT_NEAR(c->getRadiusRatio(), d->getRadiusRatio(), tolerance);
            EXPECT_NEAR(c->getStartAngle(), d->getStartAngle(), tolerance);
            EXPECT_NEAR(c->getEndAngle(), d->getEndAngle(), tolerance);
        } else if (xj3d::SketchSpline::cast(a)) {
            // The fitted and the closed spline come back defined by control points too, so their
            // points cannot be compared with the original's. The curves themselves are compared
            // instead.
            EXPECT_EQ(xj3d::SketchSpline::cast(b)->getMode(), xj3d::ControlPoints);
            const auto original = curveOf(a), copy = curveOf(b);
            ASSERT_FALSE(original.IsNull());
            ASSERT_FALSE(copy.IsNull());
            ASSERT_NEAR(original->FirstParameter(), copy->FirstParameter(), tolerance);
            ASSERT_NEAR(original->LastParameter(), copy->LastParameter(), tolerance);
            // Both curves are evaluated at the same 51 parameters, ends included. That is sound
            // because their ranges were just found equal, and it is strict: a copy with the same
            // shape but another parametrization would fail.
            for (int k = 0; k <= 50; ++k) {
                const double t = original->FirstParameter() +
                                 (original->LastParameter() - original->FirstParameter()) * k / 50.0;
                EXPECT_LE(original->Value(t).Distance(copy->Value(t)), tolerance) << t;
            }
        } else if (const auto* c = xj3d::SketchCurve::cast(a)) {
            // The general curve test stands last so that kinds with more to compare are caught
            // before it. What arrives here are the plain line and the centre line, whose copy is a
            // line; both are fully given by their end points.
            const auto* d = xj3d::SketchCurve::cast(b);
            EXPECT_TRUE(near(c->getStartPoint(), d->getStartPoint()));
            EXPECT_TRUE(near(c->getEndPoint(), d->getEndPoint()));
        }
    }
}

// ------------------------------------------------------------ numbers and locales

TEST(DxfFileWriterTest, RealsAreWrittenAsDxflibWritesThemUnderTheCLocale)
{
    // The largest double written out in full: the writer uses no exponent, so a value of this size
    // takes 309 digits before the decimal point.
    const std::string dblMax =
        "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817154045"
        "89535143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685084551339423"
        "04583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368";
    // The rules the table holds the writer to: from AC1015 on, 16 decimals, and for R12 six;
    // trailing zeros are dropped but one decimal stays, so 1 gives "1.0". With 16 decimals 1e-17
    // rounds to "0.0", while negative zero keeps its sign. Under R12, 2^-17 is about 0.0000076 and
    // becomes "0.000008".
    const struct {
        DL_Codes::version version;
        double value;
        std::string text;
    } cases[] = {
        {DL_Codes::AC1015, 0.0, "0.0"},
        {DL_Codes::AC1015, -0.0, "-0.0"},
        {DL_Codes::AC1015, 1.0, "1.0"},
        {DL_Codes::AC1015, -2.5, "-2.5"},
        {DL_Codes::AC1015, 0.1, "0.1"},
        {DL_Codes::AC1015, 123456789.125, "123456789.125"},
        {DL_Codes::AC1015, 1e-17, "0.0"},
        {DL_Codes::AC1015, 6.283185307179586, "6.2831853071795862"},
        // 0.00000762939453125 exactly: the tie goes to the even digit.
        {DL_Codes::AC1015, std::ldexp(1.0, -17), "0.0000076293945312"},
        {DL_Codes::AC1015, 1e20, "100000000000000000000.0"},
        // dxflib's own writer overflows its buffer here and aborts.
        {DL_Codes::AC1015, -std::numeric_limits<double>::max(), "-" + dblMax + ".0"},
        {DL_Codes::AC1015, std::numeric_limits<double>::infinity(), "inf"},
        {DL_Codes::AC1015, std::numeric_limits<double>::quiet_NaN(), "nan"},
        // R12 files get six decimals.
        {DL_Codes::AC1009_MIN, 6.283185307179586, "6.283185"},
        {DL_Codes::AC1009_MIN, std::ldexp(1.0, -17), "0.000008"},
        {DL_Codes::AC1009_MIN, 0.5, "0.5"},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = folder.filePath("real.dxf");
        DxfFileWriter writer(path.toStdString(), c.version);
        ASSERT_FALSE(writer.openFailed());
        writer.dxfReal(40, c.value);
        // The writer is still alive when the file is read below, so it has to be finished first
        // for the value to be on disk.
        ASSERT_TRUE(writer.finish());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The whole file is compared: the group code padded to three columns, a line break, the
        // number and a line break, with nothing before or after them.
        EXPECT_EQ(file.readAll().toStdString(), " 40\n" + c.text + "\n");
    }
}

// The program runs under the locale of the user's desktop: QApplication calls
// setlocale(LC_ALL, ""). A German or French one writes "2,5" through the C
// library, a Pashto one "2٫5" (the Arabic decimal separator), and a file
// written so reads back nowhere. Every writer must give the same bytes under
// each of them; each locale gets a child process that sets it as the program
// does, so that no other test runs under it.
struct LocaleCase {
    const char* name;
    const char* decimalPoint;  // as the C library gives it under the locale
};
// "C" has to stay first, because the files of the first locale that runs become the reference for
// the others. The rest cover a comma and a separator of two bytes; the latter would also break a
// writer that merely exchanges one character for a point.
const LocaleCase kLocales[] = {
    {"C", "."}, {"de_DE.UTF-8", ","}, {"fr_FR.UTF-8", ","}, {"ps_AF.UTF-8", "\xd9\xab"}};  // U+066B in UTF-8

bool localeInstalled(const char* name)
{
    // Builds a locale object without touching the locale the test process runs under; the result
    // is null when the system does not have the name. Such an object must be freed, but freeing a
    // null one is undefined, hence the test below.
    const locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (locale)
        freelocale(locale);
    return locale != static_cast<locale_t>(nullptr);
}

// Where two files first differ, with the line there in each; empty when
// they are the same.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return std::string();
    // The form of std::mismatch with both ends given stops at the shorter text. When one text is
    // merely the beginning of the other, the position found is the shorter one's length.
    const std::size_t at =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first - expected.begin();
    auto lineAt = [at](const std::string& text) {
        // The search for the preceding line break starts one byte before the difference, so a
        // difference at a line break itself shows the line that ends there. At position 0 the
        // subtraction would wrap round and search the whole text, so that case is kept apart.
        const std::size_t previous = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
        const std::size_t start = previous == std::string::npos ? 0 : previous + 1;
        // On a last line without a break, find gives npos and the difference is a huge number; the
        // limit of 100 then applies, and substr stops at the end of the text by itself.
        return text.substr(start, std::min<std::size_t>(text.find('\n', start) - start, 100));
    };
    return "byte " + std::to_string(at) + ": \"" + lineAt(actual) + "\" instead of \"" + lineAt(expected) + "\"";
}

// The file's text with the time it was written left out: in a STEP file the
// time stamp of FILE_NAME, in an IGES file the two dates of the global
// section (whose lines are joined first, since a date may run over the end
// of one).
std::string withoutTimeStamps(const std::string& name, const std::string& text)
{
    if (QString::fromStdString(name).endsWith(".step")) {
        static const std::regex stamp(R"('\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d')");
        // Replacing stops at the end of the header section, so text in the data that happens to
        // look like a time stamp is still compared. Without any ENDSEC the whole text is treated
        // as header.
        const std::size_t header = std::min(text.find("ENDSEC;"), text.size());
        return std::regex_replace(text.substr(0, header), stamp, "'<time>'") + text.substr(header);
    }
    if (QString::fromStdString(name).endsWith(".igs")) {
        std::string global, rest;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // An IGES line has its section letter in column 73, index 72, and its content in the
            // 72 columns before. Only those of the global section are joined; all other lines keep
            // their breaks.
            if (line.size() >= 73 && line[72] == 'G')
                global += line.substr(0, 72);
            else
                rest += line + '\n';
        }
        // IGES writes a string as its length, an H and the characters. A date with a two-digit
        // year has 6 + 1 + 6 = 13 characters, and one with a four-digit year has 8 + 1 + 6 = 15.
        static const std::regex date(R"(1[35]H(\d\d)?\d{6}\.\d{6})");
        // The global section moves to the front and loses its line structure. That does no harm,
        // since the result is only ever compared with a text treated in the same way.
        return std::regex_replace(global, date, "<date>") + '\n' + rest;
    }
    return text;
}

TEST_F(DxfTest, EveryWriterWritesTheSameBytesUnderEveryLocale)
{
    // The sketch of every kind, and solids whose faces, edges and mesh are
    // full of fractions: a block with a pocket, and a cylinder.
    const xj3d::Sketch* sketch = makeSketch([&](auto* leaf, auto* s) { fillAllKinds(&db, leaf, s); });
    orvextest::ModelBuilder model(db);
    const xjdb::ElementId block = model.extrudedRectangle(0.5, -1.25, 10.125, 20.75, 5.5);
    model.extrudedRectangle(2.25, 3.375, 1.5, 2.5, 1.75, true, block);
    const xj3d::Sketch* disc = makeSketch([&](auto* leaf, auto* s) {
        xj3d::SketchCircle* circle = nullptr;
        xj3d::SketchCircle::create(&db, Vector2(30.5, 7.25), 2.75, circle);
        adopt(leaf, s, circle);
    });
    model.extrusionOf(disc->getId(), 4.5);

    using Write = std::function<bool(const std::wstring&)>;
    // One table serves both the child, which calls the writers by index, and the parent, which
    // reads the files by name. A further writer needs only a line here, with `stamped` set if its
    // file holds a time that withoutTimeStamps removes.
    const struct {
        std::string name;
        Write write;
        bool stamped;  // the file holds the time it was written
    } writers[] = {
        {"sketch.dxf", [&](const std::wstring& path) { return DxfSketchExporter().exportSketch(sketch, path); }, false},
        {"model.orvt", [&](const std::wstring& path) { return db.xjOut(path) == 0; }, false},
        {"model.step", [&](const std::wstring& path) { return StepExporter().exportDatabase(&db, path); }, true},
        {"model.igs", [&](const std::wstring& path) { return IgesExporter().exportDatabase(&db, path); }, true},
        {"model.brep", [&](const std::wstring& path) { return BrepExporter().exportDatabase(&db, path); }, false},
        {"model.stl", [&](const std::wstring& path) { return StlExporter().exportDatabase(&db, path); }, false},
    };
    // The child's answer: 0 when all went well, 1 when the locale could not
    // be set as the program sets it, 2 + i when writer i failed.
    constexpr int kLocaleNotSet = 1, kFirstWriter = 2;

    // Each writer's text from the first locale, keyed by file name. It lives in the parent, since
    // what a child changes in memory is lost when it exits; the files in the folder are what the
    // children hand over.
    std::map<std::string, std::string> underC;
    for (const LocaleCase& locale : kLocales) {
        SCOPED_TRACE(locale.name);
        // A missing locale fails: a skip would read as a pass.
        if (!localeInstalled(locale.name)) {
            ADD_FAILURE() << "the locale " << locale.name << " is not installed; scripts/setup.sh generates it";
            continue;
        }
        const orvextest::ChildOutcome outcome = orvextest::runBoundedChild(
            [&] {
                // LC_ALL overrides LANG and every single LC_ variable, so settings inherited from
                // the shell that started the tests cannot mix in. setlocale with an empty name
                // then takes the locale from here.
                setenv("LANG", locale.name, 1);
                setenv("LC_ALL", locale.name, 1);
                // A successful call alone is not enough. The decimal point is checked as well,
                // since under a locale that leaves it a plain point the run would prove nothing.
                if (!std::setlocale(LC_ALL, "") ||
                    std::strcmp(std::localeconv()->decimal_point, locale.decimalPoint) != 0)
                    return kLocaleNotSet;
                for (std::size_t i = 0; i < std::size(writers); ++i)
                    if (!writers[i].write(folder.filePath(QString::fromStdString(writers[i].name)).toStdWString()))
                        return kFirstWriter + int(i);
                return 0;
            },
            rlim_t(8) << 30, 120);
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal << (outcome.hung ? ", hung" : "");
        ASSERT_NE(outcome.code, kLocaleNotSet) << "the locale could not be set as the program sets it";
        // Turns the exit code back into an index: code 3 gives 1, the writer of model.orvt. Codes
        // outside the table are reported as numbers, so the range is tested before the index is
        // used.
        const int failed = outcome.code - kFirstWriter;
        ASSERT_EQ(outcome.code, 0) << "failed: "
                                   << (failed >= 0 && failed < int(std::size(writers))
                                           ? writers[failed].name
                                           : "exit code " + std::to_string(outcome.code));
        for (const auto& writer : writers) {
            SCOPED_TRACE(writer.name);
            QFile file(folder.filePath(QString::fromStdString(writer.name)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const std::string written = file.readAll().toStdString();
            const std::string text = withoutTimeStamps(writer.name, written);
            // Guards the patterns in withoutTimeStamps. If a format wrote its time differently,
            // the text would come back unchanged, and the comparison of locales would then fail on
            // the time for no good reason.
            if (writer.stamped)
                EXPECT_NE(text, written) << "no time stamp found";
            // The next locale writes its own files.
            ASSERT_TRUE(file.remove());
            // The first locale to get here supplies the reference. An empty file is refused at
            // this point, because writers that produced nothing would agree under every locale.
            if (underC.count(writer.name) == 0) {
                ASSERT_FALSE(text.empty());
                underC[writer.name] = text;
            }
            EXPECT_EQ(firstDifference(underC[writer.name], text), "");
        }
    }
}

// ------------------------------------------------------------ import

struct ArcFacts {
    Vector2 center;
    double radius, start, end;  // degrees
};

// The assertion leaves only this helper, so a test calling it goes on with its next check. It also
// obliges the function to return void.
void expectArc(const xjdb::Element* element, const ArcFacts& expected)
{
    const auto* arc = xj3d::SketchArc::cast(element);
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR((arc->getCenter() - expected.center).length(), 0.0, 1e-9);
    EXPECT_NEAR(arc->getRadius(), expected.radius, 1e-9);
    // The remainder takes out whole turns, so an end given as 360 matches one stored as 0. The
    // tolerance of a hundredth of a degree leaves room for expected angles rounded to four
    // decimals.
    EXPECT_NEAR(std::remainder(arc->getStartAngle() * 180 / kPi - expected.start, 360.0), 0.0, 1e-2);
    EXPECT_NEAR(std::remainder(arc->getEndAngle() * 180 / kPi - expected.end, 360.0), 0.0, 1e-2);
}

TEST_F(DxfTest, ImportCases)
{
    const std::vector<Vertex> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    std::vector<Vertex> bulging = square;
    // With bulge 1 on all four vertices of the closed square, each side of length 10 becomes a
    // half circle of radius 5, the radius checked for every arc of the table.
    for (Vertex& v : bulging)
        v.bulge = 1;
    // What is dropped and what stays: a circle 5 above the plane goes, while a line only 1e-8 off
    // it is kept. Two vertices at the same place span no chord, so their bulge gives no arc. Flags
    // 129 are 128 + 1, so the polyline still closes and has four sides. Five knots cannot carry
    // four control points of degree 3, and the line reaching 1e300 goes too, without taking the
    // good line after them along.
    const struct {
        const char* name;
        std::string entities;
        // An empty map means that nothing was kept although the import succeeded; importedEntities
        // reports a failed one by itself.
        std::map<std::string, int> counts;
    } cases[] = {
        {"square", lwpolyline(square, 1), {{"xj3d::SketchLine", 4}}},
        {"half circles", lwpolyline(bulging, 1), {{"xj3d::SketchArc", 4}}},
        {"coincident vertices with a bulge", lwpolyline({{1, 1, 0.5}, {1, 1, 0}}, 0), {}},
        {"rational spline", spline(kClampedCubic, {1, 2, 2, 1}), {{"xj3d::SketchSpline", 1}}},
        {"circle above the plane, line barely off it",
         circle(0, 0, 5, 3) + line(0, 0, 0, 10, 0, 1e-8),
         {{"xj3d::SketchLine", 1}}},
        {"block contents, insert and text",
         group(0, "INSERT") + group(8, "0") + group(2, "B") + group(10, 0.0) + group(20, 0.0) + group(30, 0.0) +
             group(0, "TEXT") + group(8, "0") + group(10, 0.0) + group(20, 0.0) + group(30, 0.0) + group(40, 1.0) +
             group(1, "hello"),
         {}},
        // Fixed faults.
        {"line-type flag 128 on a closed polyline", lwpolyline(square, 129), {{"xj3d::SketchLine", 4}}},
        {"a value beyond 1e9 and a spline whose knots do not fit",
         line(1e300, 0, 0, 1, 1, 0) + spline({0, 0, 0, 0, 1}) + line(0, 0, 0, 1, 1, 0),
         {{"xj3d::SketchLine", 1}}},
        {"a tilted circle", circle(0, 0, 0, 3, group(210, 0.0) + group(220, 1.0) + group(230, 1.0)), {}},
    };
    // This block, with a line and a circle, is defined in every file of the table. No expected
    // count includes them, not even in the case whose INSERT names the block.
    const std::string block = group(0, "BLOCK") + group(8, "0") + group(2, "B") + group(70, "0") + group(10, 0.0) +
                              group(20, 0.0) + group(30, 0.0) + line(0, 0, 0, 5, 5, 0) + circle(0, 0, 0, 2) +
                              group(0, "ENDBLK") + group(8, "0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entities = importedEntities(drawing(c.entities, block));
        EXPECT_EQ(countByClass(entities), c.counts);
        for (const xjdb::Element* e : entities)
            if (const auto* arc = xj3d::SketchArc::cast(e))
                EXPECT_NEAR(arc->getRadius(), 5.0, 1e-12);
    }

    // An arc that runs clockwise in the file, stored counter-clockwise.
    auto entities = importedEntities(drawing(lwpolyline({{0, 0, -0.5}, {10, 0, 0}}, 0)));
    ASSERT_EQ(entities.size(), 1u);
    // The chord is 10 and the bulge -0.5, so the arc rises 0.5 * 5 = 2.5 above it. The radius is
    // (5² + 2.5²) / (2 * 2.5) = 6.25 and the centre lies at 2.5 - 6.25 = -3.75. Seen from there,
    // the chord's ends are at 36.87 and 143.13 degrees, and running counter-clockwise the arc
    // starts at the right end, the file's last vertex.
    expectArc(entities[0], {{5, -3.75}, 6.25, 36.8699, 143.1301});

    // The same DXF entity becomes one of two classes: a full turn of the parameter gives a closed
    // ellipse, half a turn an elliptical arc.
    entities = importedEntities(drawing(ellipse(0, 2 * kPi) + ellipse(0, kPi)));
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_NE(xj3d::SketchEllipse::cast(entities[0]), nullptr);
    const auto* half = xj3d::SketchEllipseArc::cast(entities[1]);
    ASSERT_NE(half, nullptr);
    EXPECT_NEAR(half->getEndAngle(), kPi, 1e-12);

    entities = importedEntities(drawing(spline(kClampedCubic)));
    ASSERT_EQ(entities.size(), 1u);
    const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(entities[0]->getImpl());
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->getDegree(), 3u);
    // The eight knots of the file are stored as distinct values with multiplicities; 4 + 4
    // accounts for all of them.
    EXPECT_EQ(impl->getKnots(), (std::vector<double>{0, 1}));
    EXPECT_EQ(impl->getMultiplicities(), (std::vector<unsigned>{4, 4}));
    EXPECT_FALSE(curveOf(entities[0])->IsRational());
}

// The same drawing however its file is laid out: a byte-order mark first
// (some writers put one there), CR LF line ends, no break after the last
// line.
TEST_F(DxfTest, FileLayoutsGiveTheSameEntities)
{
    const std::string text = drawing(line(0, 0, 0, 10, 0, 0) + circle(0, 0, 0, 3) + spline(kClampedCubic) +
                                     lwpolyline({{0, 0, 0}, {10, 0, 1}, {10, 10, 0}}, 0));
    const std::string crlf = dxftext::withCrLf(text);
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"as written", text},
        {"a byte-order mark first", bom + text},
        {"CR LF", crlf},
        {"a byte-order mark and CR LF", bom + crlf},
        {"no last line break", text.substr(0, text.size() - 1)},
    };
    // The second line and the arc come from the open polyline: its first segment has bulge 0, its
    // second bulge 1. Being open, it has no third segment back to the start.
    const std::map<std::string, int> expected = {
        {"xj3d::SketchLine", 2}, {"xj3d::SketchCircle", 1}, {"xj3d::SketchSpline", 1}, {"xj3d::SketchArc", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countByClass(importedEntities(c.file)), expected);
    }
}

TEST_F(DxfTest, EntitiesSeenFromBelowAreMirroredIntoPlace)
{
    const std::string down = extrusionDownwards();
    const auto entities = importedEntities(drawing(circle(10, 0, 0, 2, down) + arc(10, 0, 5, 0, 90, down) +
                                                   lwpolyline({{0, 0, 1}, {10, 0, 0}}, 0, down) +
                                                   ellipse(0, kPi / 2, down)));
    ASSERT_EQ(entities.size(), 4u);
    const auto* circleBack = xj3d::SketchCircle::cast(entities[0]);
    ASSERT_NE(circleBack, nullptr);
    EXPECT_EQ(circleBack->getCenter(), Vector2(-10, 0));
    // The mirror at the y axis takes an angle a to 180 - a, so 0 becomes 180 and 90 stays. It also
    // reverses the direction, and for a counter-clockwise arc start and end change places: 90 to
    // 180.
    expectArc(entities[1], {{-10, 0}, 5, 90, 180});
    // The half circle bulging towards -y in its own axes passes below the
    // drawing's x axis.
    expectArc(entities[2], {{-5, 0}, 5, 180, 360});
    const auto* quarter = xj3d::SketchEllipseArc::cast(entities[3]);
    ASSERT_NE(quarter, nullptr);
    // An ELLIPSE keeps its centre and major axis in the drawing's coordinates, so these do not
    // move. Only the minor axis flips with the normal: the parameters 0 to pi/2 run the other way
    // and become 3 pi/2 to 2 pi.
    EXPECT_NEAR(quarter->getStartAngle(), 3 * kPi / 2, 1e-12);
    // The end may be stored as 0 or as 2 pi; both mean the same point and both pass.
    EXPECT_NEAR(std::remainder(quarter->getEndAngle(), 2 * kPi), 0.0, 1e-12);
}

// Each kept kind with one number that is no number: the entity is dropped
// (never read as 0, 12 or 1), the others stay; when nothing else is there the
// import fails.
TEST_F(DxfTest, UnreadableNumbersDropTheEntity)
{
    const std::string good = line(0, 0, 0, 10, 0, 0);
    // Several of these pass an ordinary C conversion: strtod accepts nan, inf and 0x10, turns
    // 1e999 into infinity, and reads 12 from "12abc" and 1 from "1 2". A reader has to check the
    // whole text and the range, not just whether something was converted.
    for (const std::string bad : {"nan", "xyz", "12abc", "1,000.5", "", "inf", "1e999", "0x10", "1 2", "--1"}) {
        SCOPED_TRACE("\"" + bad + "\"");
        // The bad value sits in a different role each time: a coordinate, a colour, an angle, an
        // extrusion direction, one vertex or one knot. Even the colour costs the circle, and one
        // bad vertex costs the whole polyline, not just the segments next to it.
        const std::string entities[] = {
            group(0, "POINT") + group(8, "0") + group(10, bad) + group(20, 1.0) + group(30, 0.0),
            group(0, "LINE") + group(8, "0") + group(10, 0.0) + group(20, 0.0) + group(30, 0.0) + group(11, bad) +
                group(21, 5.0) + group(31, 0.0),
            circle(0, 0, 0, 1, group(62, bad)),
            group(0, "ARC") + group(8, "0") + group(10, 0.0) + group(20, 0.0) + group(30, 0.0) + group(40, 2.0) +
                group(50, bad) + group(51, 90.0),
            ellipse(0, kPi, group(210, bad)),
            group(0, "LWPOLYLINE") + group(8, "0") + group(90, "2") + group(70, "0") + group(10, 0.0) +
                group(20, bad) + group(10, 10.0) + group(20, 0.0),
            group(0, "POLYLINE") + group(8, "0") + group(66, "1") + group(70, "0") + group(0, "VERTEX") +
                group(8, "0") + group(10, 0.0) + group(20, 0.0) + group(0, "VERTEX") + group(8, "0") +
                group(10, bad) + group(20, 3.0) + group(0, "VERTEX") + group(8, "0") + group(10, 6.0) +
                group(20, 0.0) + group(0, "SEQEND") + group(8, "0"),
            group(0, "SPLINE") + group(8, "0") + group(70, "8") + group(71, "1") + group(72, "4") + group(73, "2") +
                group(74, "0") + group(40, 0.0) + group(40, 0.0) + group(40, bad) + group(40, 1.0) +
                group(10, 0.0) + group(20, 0.0) + group(10, 5.0) + group(20, 5.0),
        };
        std::string all;
        for (const std::string& entity : entities) {
            all += entity;
            // Each bad entity follows a good line, so the import succeeds and exactly that line
            // must remain. Its end point is checked too, to show that it took over nothing from
            // its neighbour.
            const auto imported = importedEntities(drawing(good + entity));
            ASSERT_EQ(imported.size(), 1u);
            const auto* kept = xj3d::SketchLine::cast(imported[0]);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->getEndPoint(), Vector2(10, 0));
        }
        // All the bad entities together, without the good line: nothing usable is left, and the
        // import must fail as a whole. The check after it makes sure that the failed import did
        // not leave its transaction open.
        EXPECT_EQ(import(write("bad.dxf", drawing(all))), nullptr);
        EXPECT_EQ(manager().getCurrentTransaction(), nullptr);
    }

    // dxflib takes a decimal comma for the point; spaces around a number
    // and a plus sign are fine too.
    const auto entities = importedEntities(drawing(group(0, "LINE") + group(8, "0") + group(10, " +1.5e1 ") +
                                                   group(20, "0") + group(11, "10,5") + group(21, ".5")));
    // The line has no z values at all and still counts as lying in the plane. " +1.5e1 " reads as
    // 15, "10,5" as 10.5 and ".5" as 0.5.
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(xj3d::SketchLine::cast(entities[0])->getStartPoint(), Vector2(15, 0));
    EXPECT_EQ(xj3d::SketchLine::cast(entities[0])->getEndPoint(), Vector2(10.5, 0.5));
}

// dxflib sizes an LWPOLYLINE's vertices and a SPLINE's knots, control points
// and fit points by the counts in the file before reading them, pads with
// points at the origin or overwrites the last one when the count is off, and
// keeps the last entity's counts for one that has none. A count that does
// not match what follows drops the entity; so does an unsupported degree.
TEST_F(DxfTest, CountsThatDoNotMatchTheirItemsDropTheEntity)
{
    const std::vector<Vertex> square = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    // The entity with one group put in place of another.
    const auto replaced = [](std::string entity, const std::string& from, const std::string& to) {
        // Only the first match is replaced. The counts stand ahead of the vertices, knots and
        // points, so it is the count that changes. A group that is not found fails the test, since
        // the unchanged entity would be a valid one.
        const size_t at = entity.find(from);
        EXPECT_NE(at, std::string::npos);
        return at == std::string::npos ? entity : entity.replace(at, from.size(), to);
    };
    const std::string closed = lwpolyline(square, 1);
    const std::string cubic = spline(kClampedCubic);
    // The circle is of a kind that none of the refused entities could produce, so a single circle
    // in the result shows both that the bad entity is gone and that reading went on behind it.
    const std::string good = circle(0, 0, 0, 3);
    // The counts are off by one in both directions, negative, missing, placed after their items,
    // or huge: 134217728 is 2^27, and 2147483648 is one more than a signed 32-bit integer can
    // hold. The last two cases have matching counts but a degree that is refused.
    const struct {
        const char* name;
        std::string entity;
    } refused[] = {
        {"five vertices announced, four given", replaced(closed, group(90, "4"), group(90, "5"))},
        {"three vertices announced, four given", replaced(closed, group(90, "4"), group(90, "3"))},
        {"2^27 vertices", replaced(closed, group(90, "4"), group(90, "134217728"))},
        {"2^31 vertices", replaced(closed, group(90, "4"), group(90, "2147483648"))},
        {"-1 vertices", replaced(closed, group(90, "4"), group(90, "-1"))},
        {"vertices without a count", replaced(closed, group(90, "4"), "")},
        {"the count after the vertices", replaced(closed, group(90, "4"), "") + group(90, "4")},
        {"nine knots announced, eight given", replaced(cubic, group(72, "8"), group(72, "9"))},
        {"1e9 knots", replaced(cubic, group(72, "8"), group(72, "1000000000"))},
        {"1e8 control points", replaced(cubic, group(73, "4"), group(73, "100000000"))},
        {"three control points announced, four given", replaced(cubic, group(73, "4"), group(73, "3"))},
        {"a fit point announced, none given", replaced(cubic, group(74, "0"), group(74, "1"))},
        {"degree 100", replaced(cubic, group(71, "3"), group(71, "100"))},
        {"degree 0", replaced(cubic, group(71, "3"), group(71, "0"))},
    };
    std::string all;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        all += c.entity;
        const auto entities = importedEntities(drawing(c.entity + good));
        EXPECT_EQ(countByClass(entities), (std::map<std::string, int>{{"xj3d::SketchCircle", 1}}));
    }
    EXPECT_EQ(import(write("counts.dxf", drawing(all))), nullptr);

    // An entity without counts or points after one with them is no copy of
    // it.
    const auto entities = importedEntities(
        drawing(spline(kClampedCubic) + group(0, "SPLINE") + group(8, "0") + group(70, "8") + group(71, "3") +
                lwpolyline(square, 1) + group(0, "LWPOLYLINE") + group(8, "0") + group(70, "1")));
    // Only the complete spline and the four sides of the closed square may appear. Had the
    // entities without counts taken over what came before them, there would be two splines and
    // eight lines.
    EXPECT_EQ(countByClass(entities), (std::map<std::string, int>{{"xj3d::SketchSpline", 1}, {"xj3d::SketchLine", 4}}));

    // Of a kind the import does not keep, a count is never read: an
    // unannounced LEADER of 1e8 vertices changes nothing.
    const auto beside = importedEntities(drawing(group(0, "LEADER") + group(8, "0") + group(76, "100000000") +
                                                 group(10, 0.0) + group(20, 0.0) + group(30, 0.0) + good));
    EXPECT_EQ(countByClass(beside), (std::map<std::string, int>{{"xj3d::SketchCircle", 1}}));
}

TEST_F(DxfTest, UnreadableFilesFailAndLeaveNothing)
{
    EXPECT_EQ(import(folder.filePath("missing.dxf")), nullptr);
    // The database is new in this test, so any step to undo could only come from the failed
    // import.
    EXPECT_FALSE(manager().canUndo());
    // Null arguments must give false and not a crash; the exporter is held to the same for a null
    // sketch.
    EXPECT_FALSE(DxfSketchImporter().importSketch(nullptr, nullptr, folder.filePath("missing.dxf").toStdWString()));
    EXPECT_FALSE(DxfSketchExporter().exportSketch(nullptr, folder.filePath("x.dxf").toStdWString()));
}

// ------------------------------------------------------------ files from Debian

TEST_F(DxfTest, EveryOpenscadDrawingImports)
{
    ORVEXTEST_SKIP_WITHOUT(ORVEX_OPENSCAD_DATA_DIR "/dxf/arc.dxf", "openscad-testing-data");
    int count = 0;
    for (QDirIterator it(QStringLiteral(ORVEX_OPENSCAD_DATA_DIR), {QStringLiteral("*.dxf")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        EXPECT_NE(import(path), nullptr);
        ++count;
    }
    // A lower bound, so that an empty or moved folder cannot pass with the loop never entered,
    // while a package with more drawings still does.
    EXPECT_GE(count, 30);
    const QDir samples(QStringLiteral(ORVEX_OPENSCAD_DATA_DIR "/dxf"));
    // The loop above asks only that each file imports. For these few the content is pinned as
    // well, read once more into new sketches.
    const struct {
        const char* name;
        std::map<std::string, int> counts;
    } cases[] = {
        {"arc.dxf", {{"xj3d::SketchLine", 2}, {"xj3d::SketchArc", 1}}},
        {"null-polygons.dxf", {{"xj3d::SketchLine", 3}, {"xj3d::SketchArc", 1}}},
        {"transform-insert.dxf", {{"xj3d::SketchLine", 18}}},
        {"ellipse-reverse.dxf", {{"xj3d::SketchLine", 2}, {"xj3d::SketchEllipseArc", 2}}},
        {"nothing-decimal-comma-separated.dxf", {{"xj3d::SketchLine", 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const xj3d::Sketch* sketch = import(samples.filePath(c.name));
        ASSERT_NE(sketch, nullptr);
        EXPECT_EQ(countByClass(entitiesOf(sketch)), c.counts);
    }
}

TEST_F(DxfTest, LibrecadBlockBecomesAProfileThatExtrudes)
{
    ORVEXTEST_SKIP_WITHOUT(ORVEX_LIBRECAD_LIBRARY_DIR "/block/blk1.dxf", "librecad-data");
    xj3d::Sketch* sketch = import(QStringLiteral(ORVEX_LIBRECAD_LIBRARY_DIR "/block/blk1.dxf"));
    ASSERT_NE(sketch, nullptr);
    const auto entities = entitiesOf(sketch);
    EXPECT_EQ(countByClass(entities), (std::map<std::string, int>{{"xj3d::SketchLine", 4}, {"xj3d::SketchArc", 4}}));
    for (const xjdb::Element* e : entities)
        if (const auto* a = xj3d::SketchArc::cast(e))
            EXPECT_NEAR(a->getRadius(), 5.00004, 1e-5);
    // The four lines and four arcs must join into one closed outline within 1e-5. One face with
    // one loop means an area without holes.
    xj3d::SketchProfile profile(sketch, 1e-5);
    ASSERT_TRUE(profile.check());
    ASSERT_EQ(profile.getFaces().size(), 1u);
    EXPECT_EQ(profile.getFaces()[0]->loops.size(), 1u);

    xjdb::Transaction* leaf = manager().startTransaction();
    ASSERT_NE(leaf, nullptr);
    // The sketch was made in the import's transaction, which has ended, so it is opened in the new
    // one before the extrusion is built on it.
    ASSERT_NE(leaf->openElement(sketch->getId()), nullptr);
    xj3d::Extrusion* solid = nullptr;
    ASSERT_EQ(xj3d::Extrusion::create(&db, sketch, 10.0, solid), 0);
    leaf->addElement(solid);
    ASSERT_EQ(manager().endTransaction(), 0);
    const TopoDS_Shape shape = solid->getShape();
    ASSERT_FALSE(shape.IsNull());
    EXPECT_TRUE(BRepCheck_Analyzer(shape).IsValid());
    GProp_GProps props;
    BRepGProp::VolumeProperties(shape, props);
    // The mass is the volume here, so dividing by the height of 10 gives the area of the profile.
    // The check of the volume that follows has ten times the tolerance, which amounts to the same
    // precision.
    EXPECT_NEAR(props.Mass() / 10.0, 778.5395, 1e-3);
    EXPECT_NEAR(props.Mass(), 7785.395, 1e-2);
    // An indexed map holds each shape once, so a face reached along several ways is not counted
    // twice.
    TopTools_IndexedMapOfShape faces, solids;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_SOLID, solids);
    EXPECT_EQ(solids.Extent(), 1);
    // One side face for each of the eight outline entities, plus bottom and top.
    EXPECT_EQ(faces.Extent(), 10);
}

TEST_F(DxfTest, LibrecadR2007PlanKeepsItsSplines)
{
    ORVEXTEST_SKIP_WITHOUT(ORVEX_LIBRECAD_LIBRARY_DIR "/plan/air_water/aw21.dxf", "librecad-data");
    const xj3d::Sketch* sketch = import(QStringLiteral(ORVEX_LIBRECAD_LIBRARY_DIR "/plan/air_water/aw21.dxf"));
    ASSERT_NE(sketch, nullptr);
    const auto entities = entitiesOf(sketch);
    const std::map<std::string, int> expected = {
        {"xj3d::SketchLine", 8}, {"xj3d::SketchArc", 2}, {"xj3d::SketchSpline", 15}};
    EXPECT_EQ(countByClass(entities), expected);
    // The splines must keep the degree of 2 they have in the file; the cubic cases above would not
    // show one that was raised on import.
    for (const xjdb::Element* e : entities)
        if (xj3d::SketchSpline::cast(e))
            EXPECT_EQ(xj3d::SketchSpline::cast(e)->getDegree(), 2u);
}

}  // namespace
