/*
 * Gives graph-based sketch commands their start, hover and shutdown. startWithGraph joins the
 * current database as a reactor only after the caller's graph has proved usable, and leaveDatabase
 * undoes that on a restart, at the end or on destruction. The member `joined` is the one record of
 * the registration, so each path can call leaveDatabase without knowing what ran before. Mouse
 * moves pick an element and pass it to the derived class, which owns the preview and chooses the
 * cursor.
 */
#include "sketch/SketchGraphGuiCmd.h"

#include "scene/SelectionFilter.h"
#include "shell/Application.h"

#include <xj3d/Sketch.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchEntity.h>
#include <xjdb/Database.h>
#include <xjdb/Transaction.h>

#include <osgViewer/View>

SketchGraphGuiCmd::SketchGraphGuiCmd() = default;

SketchGraphGuiCmd::~SketchGraphGuiCmd()
{
    leaveDatabase();
    pickSettings.preFilter.reset();
    pickSettings.filter.reset();
}

void SketchGraphGuiCmd::leaveDatabase()
{
    // Null when addReactor failed or the database was already left, so the destructor does nothing
    // after onEnd.
    if (joined)
        joined->removeReactor(this);
    joined = nullptr;
}

int SketchGraphGuiCmd::onEnd()
{
    const int result = GuiCommand::onEnd();
    leaveDatabase();
    return result;
}

xjap::CmdStartResult SketchGraphGuiCmd::startWithGraph(xjap::CmdStartResult failed,
                                                      const std::function<bool(const xj3d::Sketch&)>& buildGraph,
                                                      const QString& promptText)
{
    GuiCommand::onStart();
    clearCurrentSelection();
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    if (!database || sketchId.isNull())
        return failed;
    const auto* sketch = xj3d::Sketch::cast(database->getElement(sketchId));
    if (!sketch || !buildGraph(*sketch))
        return failed;
    // Leaving first keeps a second start from overwriting `joined` while the earlier registration
    // still stands. If addReactor fails, the command still starts, but with `joined` null.
    leaveDatabase();
    if (database->addReactor(this) == 0)
        joined = database;
    Application::instance()->setCursor(1);
    prompt.hideInput();
    prompt.setPrompt(promptText);
    prompt.setTitle(QString());
    pickSettings.kindMask = 4;
    pickSettings.pickFlags = 1;
    pickSettings.preFilter = std::make_shared<CommonPreSelFilterForPointPick>(
        std::vector<const xjrx::ClassInfo*>{&xj3d::SketchEntity::desc()});
    return 0;
}

const xj3d::SketchCurve* SketchGraphGuiCmd::currentCurve(const xjdb::ElementId& id)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    return xj3d::SketchCurve::cast(database ? database->getElement(id) : static_cast<xjdb::Element*>(nullptr));
}

bool SketchGraphGuiCmd::startCurveLeaf(const xjdb::ElementId& curveId, CurveLeaf& change)
{
    xjdb::Database* database = Application::instance()->getCurrentDatabase();
    // Everything is looked up before the transaction starts, so these failures leave no leaf to
    // close. Once it has started the result is true even if an open fails; the caller must test
    // sketch and curve and still finish the leaf.
    if (!database || !xj3d::Sketch::cast(database->getElement(sketchId)) ||
        !xj3d::SketchCurve::cast(database->getElement(curveId)))
        return false;
    change.database = database;
    change.leaf = startTransaction(database);
    if (!change.leaf)
        return false;
    change.sketch = xj3d::Sketch::cast(change.leaf->openElement(sketchId));
    change.curve = change.sketch ? change.leaf->openElement(curveId) : nullptr;
    return true;
}

bool SketchGraphGuiCmd::onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter)
{
    if (!dynamic_cast<osgViewer::View*>(&adapter))
        return false;
    const PickedElement picked = pickElementUnderCursor(event, adapter, pickSettings);
    hover(picked.id, sketchPlane.uv(picked.x, picked.y, picked.z));
    // Asked after hover, so the derived class can choose the cursor from the preview just updated.
    Application::instance()->setCursor(hoverCursor(picked.id));
    return true;
}
