/*
 * Runs the sketch chamfer on top of the shared corner command. Starting it asks for two distances,
 * which stay in static members for later calculations. Two picked lines and their pick points then
 * go through computeChamfer, whose result is both drawn as a preview and kept in currentChamfer.
 * Applying uses that kept result without calculating again, so the sketch receives the corner last
 * previewed.
 */
#include "sketch/SketchChamferGuiCmd.h"

#include "commands/DialogRunner.h"
#include "dialogs/DoubleValueInputDialog.h"
#include "shell/Application.h"
#include "sketch/CurveParameters.h"

#include <xj3d/Limits.h>
#include <xj3d/SketchLine.h>
#include <xjdb/Database.h>

#include <osg/StateAttribute>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

XJRX_DEFINE_CLASS(SketchChamferGuiCmd, SketchGuiCmdBase, "SketchChamferGuiCmd")

double SketchChamferGuiCmd::currentChamferDistance1 = 10.0;
// Belongs to the line picked second, so picking the same two lines in the other order swaps the
// distances.
double SketchChamferGuiCmd::currentChamferDistance2 = 10.0;

namespace {

constexpr double kTolerance = 1e-7;

QString tr(const char* text) { return QCoreApplication::translate("SketchChamfer", text); }

}  // namespace

bool ChamferData::operator==(const ChamferData& o) const
{
    // The range ends are compared exactly, without a tolerance, so even a tiny change counts as a
    // new chamfer and makes previewCorner rebuild its transients.
    return line1Id == o.line1Id && line1Start == o.line1Start && line1End == o.line1End && line2Id == o.line2Id &&
           line2Start == o.line2Start && line2End == o.line2End && point1 == o.point1 && point2 == o.point2;
}

SketchChamferGuiCmd::~SketchChamferGuiCmd() = default;

xjap::CmdStartResult SketchChamferGuiCmd::onStart()
{
    return startCorner([] {
        DoubleValueInputDialog dialog(10.0, 10.0, tr("Chamfer"), tr("Distance1"), tr("Distance2"),
                                      DoubleValueRange{false, xj3d::kMinValue, xj3d::kMaxValue});
        // Cancelling leaves before either static is written, so the distances of the previous
        // start survive.
        if (DialogRunner::exec(dialog) != QDialog::Accepted)
            return false;
        // The sign is dropped, so -5 is stored as 5.
        currentChamferDistance1 = std::fabs(dialog.getFirstValue());
        currentChamferDistance2 = std::fabs(dialog.getSecondValue());
        return true;
    });
}

void SketchChamferGuiCmd::showStepTexts(int n)
{
    prompt.setPrompt(n == 1 ? tr("Select the first sketch line.") : tr("Select the second sketch line."));
    prompt.setTitle(tr("Chamfer D1,D2"));
    prompt.setValues({currentChamferDistance1, currentChamferDistance2});
}

bool SketchChamferGuiCmd::isUsable(const xjdb::Element* element) const
{
    return xj3d::SketchLine::cast(element) != nullptr;
}

std::shared_ptr<ChamferData> SketchChamferGuiCmd::computeChamfer(const xjdb::ElementId& id1,
                                                                 const xjge::Vector2& pick1,
                                                                 const xjdb::ElementId& id2,
                                                                 const xjge::Vector2& pick2) const
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    // A line cannot form a corner with itself, so picking it twice gives no chamfer.
    if (id1 == id2 || !database)
        return {};
    const auto* line1 = xj3d::SketchLine::cast(database->getElement(id1));
    const auto* line2 = xj3d::SketchLine::cast(database->getElement(id2));
    if (!line1 || !line2)
        return {};
    auto onLine = [](const xj3d::SketchLine& line, const xjge::Vector2& pick) {
        // Clamping keeps the pick on the segment: on a line from (0,0) to (8,0), parameter 0.25
        // gives (2,0), while 1.3 becomes 1 and gives the end point (8,0).
        const double t = std::min(1.0, std::max(0.0, lineParameterAt(line, pick, kTolerance)));
        return line.getStartPoint() + (line.getEndPoint() - line.getStartPoint()) * t;
    };
    const auto d = chamferLineLine(currentChamferDistance1, currentChamferDistance2, kTolerance,
                                   line1->getStartPoint(), line1->getEndPoint(), onLine(*line1, pick1),
                                   line2->getStartPoint(), line2->getEndPoint(), onLine(*line2, pick2));
    if (!d)
        return {};
    auto chamfer = std::make_shared<ChamferData>();
    chamfer->line1Id = id1;
    chamfer->line1Start = d->line1Start;
    chamfer->line1End = d->line1End;
    chamfer->line2Id = id2;
    chamfer->line2Start = d->line2Start;
    chamfer->line2End = d->line2End;
    chamfer->point1 = d->point1;
    chamfer->point2 = d->point2;
    return chamfer;
}

bool SketchChamferGuiCmd::previewCorner(const xjdb::ElementId& secondId)
{
    // Needs firstPreview to be set, since the first line's id is read from it.
    const std::shared_ptr<ChamferData> chamfer =
        computeChamfer(firstPreview->curveId, firstPick, secondId, secondPick);
    // The earlier preview and currentChamfer are left as they were when no chamfer can be made.
    if (!chamfer)
        return false;
    // An unchanged result keeps the existing transients instead of building them again.
    if (currentChamfer && *currentChamfer == *chamfer)
        return true;
    firstPreview = makeCurvePartTransient(chamfer->line1Id, chamfer->line1Start, chamfer->line1End);
    secondPreview = makeCurvePartTransient(chamfer->line2Id, chamfer->line2Start, chamfer->line2End);
    joinPreview =
        std::make_shared<SketchCurveTransient>(sketchPlane, chamfer->point1, chamfer->point2, nullptr, nullptr);
    currentChamfer = chamfer;
    return true;
}

bool SketchChamferGuiCmd::applyChamfer(const ChamferData& c)
{
    return applyCorner(c.line1Id, c.line1Start, c.line1End, c.line2Id, c.line2Start, c.line2End,
                       [&c](xjdb::Database* database, xj3d::SketchEntity*& made) {
                           // create needs a reference to a SketchLine pointer, which the
                           // base-typed made cannot bind to, hence the local variable.
                           xj3d::SketchLine* line = nullptr;
                           const xj::ErrorStatus status = xj3d::SketchLine::create(database, c.point1, c.point2, line);
                           made = line;
                           return status;
                       });
}
