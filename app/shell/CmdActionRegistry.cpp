/*
 * Fills the action manager from a constant table with one row per command: its label, group,
 * environment, image and shortcut. registerActions walks the table once from top to bottom, asks
 * the CmdActionMgr for an action or a drop-down button, adds icon and shortcut, and finally names
 * the fallback command of each checkable group. Icons are wrapped in an engine that loads its
 * image on first use. Since a button is built from actions that already exist, a row with members
 * has to come after the rows of those members. Nothing is connected to a command here; that is
 * left to CmdActionMgr::connectActions.
 */
#include "shell/CmdActionRegistry.h"

#include "shell/CmdActionMgr.h"

#include <QAction>
#include <QHash>
#include <QIconEngine>
#include <QIcon>
#include <QKeySequence>
#include <QPainter>
#include <QPixmap>

#include <string>
#include <utility>
#include <vector>

namespace {

// Members appear in the menu in this order, and the first one with an action becomes the button's
// face, here CoincidentDatumPlane. Each name has to match the commandName of a row above the
// series row, as a name without an action is skipped silently.
const std::vector<std::string> kDatumPlaneSeriesMembers = {"CoincidentDatumPlane", "ParallelDatumPlane", "AngularDatumPlane", "PerpendicularDatumPlane", "ThroughAxisDatumPlane", "NormalToCurveDatumPlane", "Through3PointsDatumPlane", "TangentDatumPlane"};
const std::vector<std::string> kLineSeriesMembers = {"Line", "LineTangent", "CenterLine"};
const std::vector<std::string> kSplineSeriesMembers = {"Spline", "StyleSpline", "EquationDrivenSpline"};

// The data of one command. commandName has to be unique: for a repeated name
// CmdActionMgr::addAction hands back the first action, and the later row's icon and shortcut would
// land on it. environment and iconFile may be empty strings but not null, since one is turned into
// a std::string and the other is read at its first character.
struct ActionRow {
    const char* commandName;
    const char* label;  // English source text, translated in this class's context
    // 0 for a plain action that runs on each trigger; rows that share another number exclude one
    // another. Here 1 holds the tools and 2 the two camera modes.
    int group;
    // "*" is shown in both environments, "modeling" and "sketching" in one. The text is compared
    // exactly, so a misspelt name would hide the action in both.
    const char* environment;
    const char* iconFile;  // a rasterised image under ":/images/"; empty for none
    int keyCode;           // a Qt key code, 0 for none
    const char* keys;      // a key sequence in the portable text form, or null
    const std::vector<std::string>* members;  // set for a drop-down group button
};

// Rows may share labels and images, so the command name tells them apart: ExportFile, ExportSketch
// and ExportSolid all read Export. Shortcuts may repeat too when the environments differ: Mirror
// in modeling and SketchMirror in sketching both use M,I, and setEnvironment leaves one of them
// visible. Within sketching, the single key C belongs to Circle, so the longer sequences on this
// letter, for Copy and SketchChamfer, start with Shift+C.
const ActionRow kActionRows[] = {
    {"NewFile", QT_TR_NOOP("New"), 0, "*", "Document_New.png", 0, nullptr, nullptr},
    {"OpenFile", QT_TR_NOOP("Open"), 0, "*", "Document_Open.png", 0, nullptr, nullptr},
    {"SaveFile", QT_TR_NOOP("Save"), 0, "*", "Document_Save.png", 0, nullptr, nullptr},
    {"SaveAsFile", QT_TR_NOOP("Save As"), 0, "*", "Document_SaveAs.png", 0, nullptr, nullptr},
    {"ExportFile", QT_TR_NOOP("Export"), 0, "*", "Document_Export.png", 0, nullptr, nullptr},
    {"ExportSketch", QT_TR_NOOP("Export"), 0, "*", "Document_Export.png", 0, nullptr, nullptr},
    {"ExportSolid", QT_TR_NOOP("Export"), 0, "*", "Document_Export.png", 0, nullptr, nullptr},
    {"ImportFile", QT_TR_NOOP("Import"), 0, "*", "Document_Import.png", 0, nullptr, nullptr},
    {"ImportDXF", QT_TR_NOOP("Import DXF"), 0, "*", "Document_Import.png", 0, nullptr, nullptr},
    {"Undo", QT_TR_NOOP("Undo"), 0, "*", "Basic_Undo.png", Qt::CTRL|Qt::Key_Z, nullptr, nullptr},
    {"Redo", QT_TR_NOOP("Redo"), 0, "*", "Basic_Redo.png", Qt::CTRL|Qt::Key_Y, nullptr, nullptr},
    {"Show", QT_TR_NOOP("Show"), 0, "*", "Edit_Show.png", 0, nullptr, nullptr},
    {"Hide", QT_TR_NOOP("Hide"), 0, "*", "Edit_Hide.png", 0, nullptr, nullptr},
    {"Select", QT_TR_NOOP("Select"), 1, "*", "Basic_Select.png", 0, nullptr, nullptr},
    {"MakeBox", QT_TR_NOOP("Box"), 1, "modeling", "Primitive_Box.png", 0, "B,O,X", nullptr},
    {"MakeCylinder", QT_TR_NOOP("Cylinder"), 1, "modeling", "Primitive_Cylinder.png", 0, "C,Y,L", nullptr},
    {"MakeSphere", QT_TR_NOOP("Sphere"), 1, "modeling", "Primitive_Sphere.png", 0, "S,P,H", nullptr},
    {"MakeCone", QT_TR_NOOP("Cone"), 1, "modeling", "Primitive_Cone.png", 0, "C,O,N", nullptr},
    {"MakeTorus", QT_TR_NOOP("Torus"), 1, "modeling", "Primitive_Torus.png", 0, "T,O,R", nullptr},
    {"MakeTube", QT_TR_NOOP("Tube"), 1, "modeling", "Primitive_Tube.png", 0, "T,U,B", nullptr},
    {"Union", QT_TR_NOOP("Union"), 1, "modeling", "Modeling_Fuse.png", 0, nullptr, nullptr},
    {"Subtract", QT_TR_NOOP("Subtract"), 1, "modeling", "Modeling_Cut.png", 0, nullptr, nullptr},
    {"Intersect", QT_TR_NOOP("Intersect"), 1, "modeling", "Modeling_Common.png", 0, nullptr, nullptr},
    {"Extrude", QT_TR_NOOP("Extrude"), 1, "modeling", "Modeling_Extrusion.png", 0, nullptr, nullptr},
    {"Revolve", QT_TR_NOOP("Revolve"), 1, "modeling", "Modeling_Revolution.png", 0, nullptr, nullptr},
    {"Sweep", QT_TR_NOOP("Sweep"), 1, "modeling", "Modeling_Sweep.png", 0, nullptr, nullptr},
    {"Loft", QT_TR_NOOP("Loft"), 1, "modeling", "Modeling_Loft.png", 0, nullptr, nullptr},
    {"ExtrudeCut", QT_TR_NOOP("Extrude Cut"), 1, "modeling", "Modeling_ExtrusionCut.png", 0, nullptr, nullptr},
    {"RevolveCut", QT_TR_NOOP("Revolve Cut"), 1, "modeling", "Modeling_RevolutionCut.png", 0, nullptr, nullptr},
    {"SweepCut", QT_TR_NOOP("Sweep Cut"), 1, "modeling", "Modeling_SweepCut.png", 0, nullptr, nullptr},
    {"LoftCut", QT_TR_NOOP("Loft Cut"), 1, "modeling", "Modeling_LoftCut.png", 0, nullptr, nullptr},
    {"Merge", QT_TR_NOOP("Merge"), 1, "modeling", "Modeling_Merge.png", 0, nullptr, nullptr},
    {"CoincidentDatumPlane", QT_TR_NOOP("Coincident Datum Plane"), 1, "modeling", "DatumPlane_Coincident.png", 0, nullptr, nullptr},
    {"ParallelDatumPlane", QT_TR_NOOP("Parallel Datum Plane"), 1, "modeling", "DatumPlane_Parallel.png", 0, nullptr, nullptr},
    {"AngularDatumPlane", QT_TR_NOOP("Angular Datum Plane"), 1, "modeling", "DatumPlane_Angular.png", 0, nullptr, nullptr},
    {"PerpendicularDatumPlane", QT_TR_NOOP("Perpendicular Datum Plane"), 1, "modeling", "DatumPlane_Perpendicular.png", 0, nullptr, nullptr},
    {"ThroughAxisDatumPlane", QT_TR_NOOP("Through Axis Datum Plane"), 1, "modeling", "DatumPlane_ThroughAxis.png", 0, nullptr, nullptr},
    {"NormalToCurveDatumPlane", QT_TR_NOOP("Normal To Curve Datum Plane"), 1, "modeling", "DatumPlane_NormalToEdge.png", 0, nullptr, nullptr},
    {"Through3PointsDatumPlane", QT_TR_NOOP("Through 3 Points Datum Plane"), 1, "modeling", "DatumPlane_Through3Points.png", 0, nullptr, nullptr},
    {"TangentDatumPlane", QT_TR_NOOP("Tangent Datum Plane"), 1, "modeling", "DatumPlane_Tangent.png", 0, nullptr, nullptr},
    {"DatumPlaneSeries", QT_TR_NOOP("Datum Plane Series"), 1, "modeling", "DatumPlane_Series.png", 0, nullptr, &kDatumPlaneSeriesMembers},
    {"Move", QT_TR_NOOP("Move"), 1, "*", "Edit_Move.png", 0, "M,O", nullptr},
    {"Copy", QT_TR_NOOP("Copy"), 1, "sketching", "Edit_Copy.png", 0, "Shift+C,O", nullptr},
    {"CopyClip", QT_TR_NOOP("Copy"), 1, "*", "Edit_Copy.png", 0, nullptr, nullptr},
    {"PasteClip", QT_TR_NOOP("Paste"), 1, "*", "Edit_PasteClip.png", 0, nullptr, nullptr},
    {"Rotate", QT_TR_NOOP("Rotate"), 1, "*", "Edit_Rotate.png", 0, "R,O", nullptr},
    {"Mirror", QT_TR_NOOP("Mirror"), 1, "modeling", "Sketch_Mirror.png", 0, "M,I", nullptr},
    {"SketchMirror", QT_TR_NOOP("Mirror"), 1, "sketching", "Sketch_Mirror.png", 0, "M,I", nullptr},
    {"SketchScale", QT_TR_NOOP("Scale"), 1, "sketching", "Sketch_Scale.png", 0, "S,C", nullptr},
    {"Trim", QT_TR_NOOP("Trim"), 1, "sketching", "Sketch_Trim.png", 0, "T,R", nullptr},
    {"Extend", QT_TR_NOOP("Extend"), 1, "sketching", "Sketch_Extend.png", 0, "E,X", nullptr},
    {"SketchFillet", QT_TR_NOOP("Sketch Fillet"), 1, "sketching", "Sketch_Fillet.png", 0, "F,I", nullptr},
    {"SketchChamfer", QT_TR_NOOP("Sketch Chamfer"), 1, "sketching", "Sketch_Chamfer.png", 0, "Shift+C,H", nullptr},
    {"SketchOffset", QT_TR_NOOP("Sketch Offset"), 1, "sketching", "Sketch_Offset.png", 0, "O,F", nullptr},
    {"SketchRectArray", QT_TR_NOOP("Sketch Rect Array"), 1, "sketching", "Sketch_RectArray.png", 0, "Shift+A,R", nullptr},
    {"SketchPolarArray", QT_TR_NOOP("Sketch Polar Array"), 1, "sketching", "Sketch_PolarArray.png", 0, nullptr, nullptr},
    {"LinearPattern", QT_TR_NOOP("Linear Pattern"), 1, "modeling", "Sketch_RectArray.png", 0, "L,P", nullptr},
    {"CircularPattern", QT_TR_NOOP("Circular Pattern"), 1, "modeling", "Sketch_PolarArray.png", 0, "C,P", nullptr},
    {"Chamfer", QT_TR_NOOP("Chamfer"), 1, "modeling", "Modeling_Chamfer.png", 0, nullptr, nullptr},
    {"Fillet", QT_TR_NOOP("Fillet"), 1, "modeling", "Modeling_Fillet.png", 0, nullptr, nullptr},
    {"Shell", QT_TR_NOOP("Shell"), 1, "modeling", "Modeling_Shell.png", 0, nullptr, nullptr},
    {"Draft", QT_TR_NOOP("Draft"), 1, "modeling", "Modeling_Draft.png", 0, nullptr, nullptr},
    {"Helix", QT_TR_NOOP("Helix"), 1, "modeling", "Curve_Helix.png", 0, nullptr, nullptr},
    {"NewSketch", QT_TR_NOOP("New Sketch"), 1, "modeling", "Modeling_NewSketch.png", 0, "N,S", nullptr},
    {"EditSketch", QT_TR_NOOP("Edit Sketch"), 0, "modeling", "Edit_Sketch.png", 0, nullptr, nullptr},
    {"EndSketch", QT_TR_NOOP("End Sketch"), 0, "sketching", "Sketch_OK.png", 0, nullptr, nullptr},
    {"CancelSketch", QT_TR_NOOP("Cancel Sketch"), 0, "sketching", "Sketch_Cancel.png", 0, nullptr, nullptr},
    {"RelocateSketchCSYS", QT_TR_NOOP("Relocate Sketch CSYS"), 1, "sketching", "Sketch_CSYS.png", 0, nullptr, nullptr},
    {"Point", QT_TR_NOOP("Point"), 1, "sketching", "Sketch_DrawPoint.png", 0, "P,O,I", nullptr},
    {"Line", QT_TR_NOOP("Line"), 1, "sketching", "Sketch_DrawLine.png", Qt::Key_L, nullptr, nullptr},
    {"LineTangent", QT_TR_NOOP("Line Tangent"), 1, "sketching", "Sketch_DrawLineTangent.png", 0, nullptr, nullptr},
    {"CenterLine", QT_TR_NOOP("Center Line"), 1, "sketching", "Sketch_DrawCenterLine.png", 0, nullptr, nullptr},
    {"LineSeries", QT_TR_NOOP("Line Series"), 1, "sketching", "Sketch_DrawLine.png", 0, nullptr, &kLineSeriesMembers},
    {"Rectangle", QT_TR_NOOP("Rectangle"), 1, "sketching", "Sketch_DrawRectangle.png", 0, "R,E,C", nullptr},
    {"CenterRectangle", QT_TR_NOOP("CenterRectangle"), 1, "sketching", "Sketch_DrawCenterRectangle.png", 0, nullptr, nullptr},
    {"Polygon", QT_TR_NOOP("Polygon"), 1, "sketching", "Sketch_DrawPolygon.png", 0, "P,O,L", nullptr},
    {"Circle", QT_TR_NOOP("Circle"), 1, "sketching", "Sketch_DrawCircle.png", Qt::Key_C, nullptr, nullptr},
    {"CircleBy3Points", QT_TR_NOOP("Circle by 3 Points"), 1, "sketching", "Sketch_DrawCircleBy3Points.png", 0, nullptr, nullptr},
    {"Arc", QT_TR_NOOP("Arc"), 1, "sketching", "Sketch_DrawArc.png", Qt::Key_A, nullptr, nullptr},
    {"ArcBy3Points", QT_TR_NOOP("Arc by 3 Points"), 1, "sketching", "Sketch_DrawArcBy3Points.png", 0, nullptr, nullptr},
    {"Ellipse", QT_TR_NOOP("Ellipse"), 1, "sketching", "Sketch_DrawEllipse.png", 0, "E,L", nullptr},
    {"EllipseArc", QT_TR_NOOP("Ellipse Arc"), 1, "sketching", "Sketch_DrawEllipseArc.png", 0, "E,A", nullptr},
    {"Spline", QT_TR_NOOP("Spline"), 1, "sketching", "Sketch_DrawSpline.png", 0, "S,P,L", nullptr},
    {"StyleSpline", QT_TR_NOOP("Style Spline"), 1, "sketching", "Sketch_DrawStyleSpline.png", 0, nullptr, nullptr},
    {"EquationDrivenSpline", QT_TR_NOOP("Equation Driven Spline"), 1, "sketching", "Sketch_DrawSplineFx.png", 0, nullptr, nullptr},
    {"SplineSeries", QT_TR_NOOP("Spline Series"), 1, "sketching", "Sketch_DrawSpline.png", 0, nullptr, &kSplineSeriesMembers},
    {"SketchText", QT_TR_NOOP("Sketch Text"), 1, "sketching", "Sketch_DrawText.png", 0, "T,E", nullptr},
    {"FitView", QT_TR_NOOP("Fit View"), 0, "*", "View_FullScreen.png", 0, nullptr, nullptr},
    {"IsometricView", QT_TR_NOOP("IsometricView View"), 0, "*", "View_ISO.png", 0, nullptr, nullptr},
    {"FrontView", QT_TR_NOOP("Front View"), 0, "*", "View_Front.png", 0, nullptr, nullptr},
    {"BackView", QT_TR_NOOP("Back View"), 0, "*", "View_Back.png", 0, nullptr, nullptr},
    {"LeftView", QT_TR_NOOP("Left View"), 0, "*", "View_Left.png", 0, nullptr, nullptr},
    {"RightView", QT_TR_NOOP("Right View"), 0, "*", "View_Right.png", 0, nullptr, nullptr},
    {"TopView", QT_TR_NOOP("Top View"), 0, "*", "View_Top.png", 0, nullptr, nullptr},
    {"BottomView", QT_TR_NOOP("Bottom View"), 0, "*", "View_Bottom.png", 0, nullptr, nullptr},
    {"OrientToSketch", QT_TR_NOOP("Orient to Sketch"), 0, "sketching", "View_Normal.png", 0, nullptr, nullptr},
    {"ViewNormalTo", QT_TR_NOOP("View Normal To"), 0, "modeling", "View_Normal.png", 0, nullptr, nullptr},
    {"OrthoCamera", QT_TR_NOOP("Ortho"), 2, "*", "", 0, nullptr, nullptr},
    {"PerspectiveCamera", QT_TR_NOOP("Perspective"), 2, "*", "", 0, nullptr, nullptr},
    {"MeasureDistance", QT_TR_NOOP("Measure Distance"), 1, "*", "Utility_MeasureDistance.png", 0, nullptr, nullptr},
    {"HelpDocumentation", QT_TR_NOOP("Help Documentation"), 0, "*", "", 0, nullptr, nullptr},
    {"About", QT_TR_NOOP("About"), 0, "*", "", 0, nullptr, nullptr},
};

// An icon that reads its image when it is first drawn or measured: most
// actions sit in toolbars of environments other than the first one, and the
// window shows sooner without reading their images. Each image comes in the
// toolbar's size and in twice that size for high-density screens; only the
// one a drawing needs is read, so no image is scaled down while the window
// starts.
class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(QString file) : file(std::move(file)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units, so the screen's ratio decides the image: 24 by 24 at
        // ratio 1 takes the small one, while at ratio 2 it needs 48 and takes the large one.
        loadedFor(rect.size() * painter->device()->devicePixelRatioF())
            .paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // The size is taken as it is given, with no ratio applied, and the inner icon makes the
        // pixmap for the mode and state. Without an image the result is a null pixmap.
        return loadedFor(size).pixmap(size, mode, state);
    }
    // Measuring loads an image as drawing does, because the answer depends on what the inner icon
    // holds.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return loadedFor(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) const override
    {
        // Answered from constants, 32 and 64, so a caller asking for the sizes causes no reading.
        return {QSize(kSmall, kSmall), QSize(2 * kSmall, 2 * kSmall)};
    }
    // The copy takes over the images and flags so far, so it does not read them again; from then
    // on each engine loads for itself. The caller owns the copy.
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }

private:
    // Both the side of the small image in pixels and the limit up to which it is used.
    static constexpr int kSmall = 32;

    // The images read so far; a pixmap icon picks the one that fits a size.
    const QIcon& loadedFor(const QSize& size)
    {
        // Both sides have to fit: 32 by 32 takes the small image, 33 by 20 the large one.
        const bool small = size.width() <= kSmall && size.height() <= kSmall;
        bool& read = small ? smallRead : largeRead;
        if (!read) {
            // Set before the attempt, so a missing file is tried once and not at each repaint.
            read = true;
            // Read as PNG by its path, not through QIcon's file name lookup,
            // which loads every icon engine plugin to ask about the suffix.
            const QPixmap image(small ? QStringLiteral(":/images/32/") + file : QStringLiteral(":/images/") + file,
                                "PNG");
            // An unreadable image is left out; the icon then offers the other size if that was
            // read, and draws nothing if neither was.
            if (!image.isNull())
                icon.addPixmap(image);
        }
        return icon;
    }

    QString file;
    QIcon icon;
    // True once the reading was tried, whether or not it worked.
    bool smallRead = false;
    bool largeRead = false;
};

}  // namespace

// A null manager is accepted; registerActions then does nothing.
CmdActionRegistry::CmdActionRegistry(CmdActionMgr* actionMgr, QObject* parent) : QObject(parent), actionMgr(actionMgr)
{
}

// Labels are translated at the moment of the call, so a translator has to be installed before it
// for them to appear in another language. Repeating the call makes no second action, as the
// manager returns the ones it has.
void CmdActionRegistry::registerActions()
{
    if (!actionMgr)
        return;
    // Several actions share an image: each is read once, when first shown,
    // and every icon is a rasterised one, so no vector image is drawn while
    // the window starts.
    QHash<QString, QIcon> icons;
    for (const ActionRow& row : kActionRows) {
        const QString label = tr(row.label);
        // Which call is made depends on members alone. For a button the members' icons are set
        // already, as their rows came earlier, so showMember can copy the first one's icon to the
        // face.
        QAction* action = row.members
                              ? actionMgr->addGroupButton(row.commandName, label, *row.members, row.group, row.environment)
                              : actionMgr->addAction(row.commandName, label, row.group, row.environment);
        if (!action)
            continue;
        // Rows such as OrthoCamera and About name no image and keep a text-only action.
        if (row.iconFile[0] != '\0') {
            const QString file = QLatin1String(row.iconFile);
            // Copies of a QIcon share their engine: the three Export rows use Document_Export.png,
            // and once one of them has been drawn the other two find the image loaded.
            auto icon = icons.find(file);
            if (icon == icons.end())
                icon = icons.insert(file, QIcon(new LazyIconEngine(file)));
            action->setIcon(*icon);
        }
        // A key code wins over a key sequence. Ctrl+Z comes as a code, while "B,O,X" means B, then
        // O, then X pressed one after another.
        if (row.keyCode != 0)
            action->setShortcut(QKeySequence(row.keyCode));
        else if (row.keys)
            action->setShortcut(QKeySequence::fromString(QLatin1String(row.keys), QKeySequence::PortableText));
    }
    // Done after the loop, because setGroupDefault refuses a command whose action is not
    // registered in that group. When Extrude fails, the manager checks Select; when
    // PerspectiveCamera fails, it checks OrthoCamera.
    actionMgr->setGroupDefault(1, "Select");
    actionMgr->setGroupDefault(2, "OrthoCamera");
}
