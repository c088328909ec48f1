/*
 * Writes a sketch as a complete DXF drawing, section by section: header, tables, blocks, entities,
 * objects. The order matters, because the entities name the layer and line types that
 * writeDxfTables defines, and the blocks repeat the names of the block records written there.
 * writeDxfEntities walks the sketch and picks a DXF entity by the exact class of each element;
 * splines go through writeSpline, which flattens the kernel's knots into the DXF form. The whole
 * drawing is produced inside the callback of writeReplacing, whose result tells whether it may
 * take the target's place.
 */
#include "commands/DxfSketchExporter.h"

#include "commands/CommandGeometryUtils.h"
#include "commands/DxfFileWriter.h"
#include "commands/WriteReplacing.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchArc.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEllipse.h>
#include <xj3d/SketchEllipseArc.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchSpline.h>
#include <xj3d/SketchSplineImpl.h>
#include <xjdb/Database.h>

#include <Geom2d_BSplineCurve.hxx>

#include <dxflib/dl_dxf.h>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// The three looks an entity can have, all on layer 0. Colour 256 means by layer, so normal
// geometry takes the colour 7 of layer 0; 4 is cyan and 6 is magenta. The line type names must
// match entries of the LTYPE table exactly.
struct EntityAttributes {
    DL_Attributes normal{"0", 256, -1, -1, "ByLayer"};
    DL_Attributes construction{"0", 4, -1, -1, "DASHED"};
    DL_Attributes centre{"0", 6, -1, -1, "CENTER"};

    // Tells only construction curves from normal ones; the caller picks the centre line look
    // itself.
    const DL_Attributes& of(const xj3d::SketchCurve& curve) const
    {
        return curve.isConstruction() ? construction : normal;
    }
};

// Opens a symbol table and leaves it open: the caller writes the entries and then the ENDTAB.
// `entries` goes into group 70 and has to be kept in step with the number of entries that follow.
void tableHeader(DL_WriterA& dw, const char* name, int handle, int entries)
{
    dw.dxfString(0, "TABLE");
    dw.dxfString(2, name);
    dw.dxfHex(5, handle);
    dw.dxfString(100, "AcDbSymbolTable");
    dw.dxfInt(70, entries);
}

void writeDxfTables(DL_Dxf& dxf, DL_WriterA& dw)
{
    dw.dxfString(0, "SECTION");
    dw.dxfString(2, "TABLES");
    dxf.writeVPort(dw);

    // Positive lengths are dashes and negative ones gaps. The total passed with each pattern is
    // the sum of the absolute lengths: 1.0 + 0.5 = 1.5 for DASHED, and 2.0 + 0.5 + 0.25 + 0.5 =
    // 3.25 for CENTER.
    double dashed[] = {1.0, -0.5};
    double centre[] = {2.0, -0.5, 0.25, -0.5};
    // Five line types follow, so a further one also raises this count.
    tableHeader(dw, "LTYPE", 5, 5);
    dxf.writeLinetype(dw, DL_LinetypeData("ByBlock", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("ByLayer", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("Continuous", "Continuous", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("DASHED", "Dashed", 0, 2, 1.5, dashed));
    dxf.writeLinetype(dw, DL_LinetypeData("CENTER", "Center", 0, 4, 3.25, centre));
    dw.dxfString(0, "ENDTAB");

    tableHeader(dw, "LAYER", 2, 1);
    dxf.writeLayer(dw, DL_LayerData("0", 0, false), DL_Attributes("", 7, -1, 0, "Continuous"));
    dw.dxfString(0, "ENDTAB");

    tableHeader(dw, "STYLE", 3, 1);
    DL_StyleData style("Standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", "");
    dxf.writeStyle(dw, style);
    dw.dxfString(0, "ENDTAB");

    dxf.writeView(dw);
    dxf.writeUcs(dw);

    tableHeader(dw, "APPID", 9, 1);
    dxf.writeAppid(dw, "ACAD");
    dw.dxfString(0, "ENDTAB");

    dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
    // dxflib opens the block record table here without closing it, hence the ENDTAB written by
    // hand after it.
    dxf.writeBlockRecord(dw);
    dw.dxfString(0, "ENDTAB");
    dw.dxfString(0, "ENDSEC");
}

void writeDxfBlocks(DL_Dxf& dxf, DL_WriterA& dw)
{
    dw.dxfString(0, "SECTION");
    dw.dxfString(2, "BLOCKS");
    // An R2000 drawing needs a block, even an empty one, for each layout block record; these are
    // the three names writeBlockRecord writes.
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, name);
    }
    dw.dxfString(0, "ENDSEC");
}

// A closed spline is periodic in the kernel; DXF wants the clamped form,
// whose knot count is poles + degree + 1, so a non-periodic copy is written.
void writeSpline(DL_Dxf& dxf, DL_WriterA& dw, const xj3d::SketchSpline& spline, const DL_Attributes& attributes)
{
    // A spline without a kernel curve is left out silently, and the rest of the sketch is still
    // written.
    const auto* impl = dynamic_cast<const xj3d::SketchSplineImpl*>(spline.getImpl());
    opencascade::handle<Geom2d_BSplineCurve> curve = impl ? impl->getOccSpline() : nullptr;
    if (curve.IsNull())
        return;
    if (curve->IsPeriodic()) {
        // The conversion happens on a copy because SetNotPeriodic changes the curve in place and
        // the handle may share it with the sketch.
        curve = opencascade::handle<Geom2d_BSplineCurve>::DownCast(curve->Copy());
        curve->SetNotPeriodic();
    }
    // The kernel keeps each distinct knot once with a multiplicity, while DXF lists repeated knots
    // one by one. A cubic with 4 poles and knots 0 and 1 of multiplicity 4 gives 8 knots, which is
    // 4 + 3 + 1.
    int knotCount = 0;
    for (int i = 1; i <= curve->NbKnots(); ++i)
        knotCount += curve->Multiplicity(i);
    // Bits of the DXF spline flag: 1 closed, 2 periodic, 4 rational, 8 planar, 16 linear. An open,
    // non-rational cubic gives 8; a closed rational one gives 1 + 4 + 8 = 13.
    const int flags = (curve->IsClosed() ? 1 : 0) + (curve->IsPeriodic() ? 2 : 0) + (curve->IsRational() ? 4 : 0) +
                      8 + (curve->Degree() == 1 ? 16 : 0);
    dxf.writeSpline(dw, DL_SplineData(curve->Degree(), knotCount, curve->NbPoles(), 0, flags), attributes);
    for (int i = 1; i <= curve->NbPoles(); ++i) {
        const gp_Pnt2d pole = curve->Pole(i);
        const double weight = curve->IsRational() && curve->Weight(i) > 0.0 ? curve->Weight(i) : 1.0;
        dxf.writeControlPoint(dw, DL_ControlPointData(pole.X(), pole.Y(), 0.0, weight));
    }
    // Has to write exactly knotCount values, so it repeats each knot by the same multiplicities
    // that were summed above.
    for (int i = 1; i <= curve->NbKnots(); ++i)
        for (int m = 0; m < curve->Multiplicity(i); ++m)
            dxf.writeKnot(dw, DL_KnotData(curve->Knot(i)));
}

// Elements that no longer resolve in the database and kinds without a branch here are passed over
// without failing the export. Each static_cast relies on the class comparison just before it.
void writeDxfEntities(DL_Dxf& dxf, DL_WriterA& dw, xjdb::Database* database, const xj3d::Sketch& sketch)
{
    const EntityAttributes attributes;
    for (auto it = sketch.newIterator(); !it->done(); it->next()) {
        const xjdb::Element* element = database->getElement(it->item());
        if (!element)
            continue;
        const xjrx::ClassInfo& kind = element->getClassInfo();
        if (kind == xj3d::SketchPoint::desc()) {
            const xjge::Vector2 p = static_cast<const xj3d::SketchPoint*>(element)->getPosition();
            dxf.writePoint(dw, DL_PointData(p.x(), p.y(), 0.0), attributes.normal);
        } else if (kind == xj3d::SketchLine::desc() || kind == xj3d::SketchCenterLine::desc()) {
            const auto* line = static_cast<const xj3d::SketchCurve*>(element);
            const xjge::Vector2 s = line->getStartPoint(), e = line->getEndPoint();
            // A centre line keeps its own look even when it is also flagged as construction.
            const bool centre = kind == xj3d::SketchCenterLine::desc();
            dxf.writeLine(dw, DL_LineData(s.x(), s.y(), 0.0, e.x(), e.y(), 0.0),
                          centre ? attributes.centre : attributes.of(*line));
        } else if (kind == xj3d::SketchCircle::desc()) {
            const auto* circle = static_cast<const xj3d::SketchCircle*>(element);
            const xjge::Vector2 c = circle->getCenter();
            dxf.writeCircle(dw, DL_CircleData(c.x(), c.y(), 0.0, circle->getRadius()), attributes.of(*circle));
        } else if (kind == xj3d::SketchArc::desc()) {
            const auto* arc = static_cast<const xj3d::SketchArc*>(element);
            const xjge::Vector2 c = arc->getCenter();
            // The angles are held in radians and DXF arcs take degrees, so pi / 2 is written as
            // 90.
            dxf.writeArc(dw,
                         DL_ArcData(c.x(), c.y(), 0.0, arc->getRadius(), arc->getStartAngle() * 180.0 / kPi,
                                    arc->getEndAngle() * 180.0 / kPi),
                         attributes.of(*arc));
        } else if (kind == xj3d::SketchEllipse::desc()) {
            const auto* ellipse = static_cast<const xj3d::SketchEllipse*>(element);
            const xjge::Vector2 c = ellipse->getCenter(), m = ellipse->getMajorAxis();
            // DXF gives the major axis as a vector from the centre and the minor one only as a
            // ratio to it. A full ellipse runs over the parameters 0 to 2 pi.
            dxf.writeEllipse(dw,
                             DL_EllipseData(c.x(), c.y(), 0.0, m.x(), m.y(), 0.0, ellipse->getRadiusRatio(), 0.0,
                                            kTwoPi),
                             attributes.of(*ellipse));
        } else if (kind == xj3d::SketchEllipseArc::desc()) {
            const auto* arc = static_cast<const xj3d::SketchEllipseArc*>(element);
            const xjge::Vector2 c = arc->getCenter(), m = arc->getMajorAxis();
            const double a = arc->getMajorRadius(), b = arc->getMinorRadius();
            // DXF bounds an elliptical arc by the ellipse parameter in radians, not by the polar
            // angle. The two differ away from the axes: with radii 2 and 1, the point seen at 45
            // degrees has the parameter atan(2), about 63.4 degrees.
            dxf.writeEllipse(dw,
                             DL_EllipseData(c.x(), c.y(), 0.0, m.x(), m.y(), 0.0, arc->getRadiusRatio(),
                                            ellipseAngleToParameter(arc->getStartAngle(), a, b),
                                            ellipseAngleToParameter(arc->getEndAngle(), a, b)),
                             attributes.of(*arc));
        } else if (kind == xj3d::SketchSpline::desc()) {
            const auto* spline = static_cast<const xj3d::SketchSpline*>(element);
            writeSpline(dxf, dw, *spline, attributes.of(*spline));
        }
    }
}

}  // namespace

bool DxfSketchExporter::writeSketch(const xj3d::Sketch* sketch, const std::wstring& path)
{
    // A missing sketch, or one outside a database, fails here before the target is touched.
    xjdb::Database* database = sketch ? sketch->getDatabase() : nullptr;
    if (!database)
        return false;
    return writeReplacing(path, [&](const std::string& file) {
        DxfFileWriter dw(file, DL_Codes::AC1015);
        if (dw.openFailed())
            return false;
        DL_Dxf dxf;
        dxf.writeHeader(dw);
        // writeHeader leaves its section open so that callers can add variables; this closes it.
        dw.dxfString(0, "ENDSEC");
        writeDxfTables(dxf, dw);
        writeDxfBlocks(dxf, dw);
        dw.dxfString(0, "SECTION");
        dw.dxfString(2, "ENTITIES");
        writeDxfEntities(dxf, dw, database, *sketch);
        dw.dxfString(0, "ENDSEC");
        dxf.writeObjects(dw, "");
        dxf.writeObjectsEnd(dw);
        dw.dxfString(0, "EOF");
        // The last step, since its result decides whether the drawing counts as written.
        return dw.finish();
    });
}
