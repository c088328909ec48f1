#pragma once

#include "scene/Picking.h"
#include "sketch/SketchGuiCmdBase.h"

#include <xjdb/DatabaseReactor.h>
#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <QString>

#include <functional>
#include <memory>

namespace xjdb {
class Database;
class Element;
class Transaction;
}  // namespace xjdb
namespace xj3d {
class Sketch;
class SketchCurve;
}  // namespace xj3d

// What the extend and trim commands share: both consult an intersection
// graph of the sketch being edited, listen to the database they started in
// while they run, and preview the curve under the cursor on every mouse move.
//
// The class is a C++ base only: the commands stay registered as sketch
// commands (SketchGuiCmdBase) in the class registry.
class SketchGraphGuiCmd : public SketchGuiCmdBase, public xjdb::DatabaseReactor {
public:
    SketchGraphGuiCmd();
    // Leaves the database it joined, if onEnd has not, and drops the pick filters.
    ~SketchGraphGuiCmd() override;

    // GuiCommand's end, then the command leaves the database it joined.
    int onEnd() override;
    // The curve under the cursor is previewed (or the preview dropped).
    bool onMouseMove(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) override;

    // The database the command listens to; null when it listens to none.
    xjdb::Database* reactorDatabase() const { return joined; }

    PickSettings pickSettings;

protected:
    // The start: GuiCommand's start and an empty selection; then, with the
    // current database and the sketch being edited, `buildGraph` makes the
    // command's graph and tells whether it is usable; the command joins the
    // database, shows the prompt and picks sketch entities. Anything missing
    // gives `failed`.
    xjap::CmdStartResult startWithGraph(xjap::CmdStartResult failed,
                                        const std::function<bool(const xj3d::Sketch&)>& buildGraph,
                                        const QString& promptText);
    // The same with a graph of the sketch at the tolerance 1e-6, replacing `graph`.
    template <class Graph>
    xjap::CmdStartResult startWithGraph(xjap::CmdStartResult failed, std::unique_ptr<Graph>& graph,
                                        const QString& promptText)
    {
        return startWithGraph(
            failed,
            [&graph](const xj3d::Sketch& sketch) {
                graph = std::make_unique<Graph>(&sketch, 1e-6);
                return graph->isValid();
            },
            promptText);
    }

    // A leaf changing one curve of the sketch being edited: the sketch and
    // the curve opened for write in it (null when either cannot be opened).
    struct CurveLeaf {
        xjdb::Database* database = nullptr;
        xjdb::Transaction* leaf = nullptr;
        xj3d::Sketch* sketch = nullptr;
        xjdb::Element* curve = nullptr;
    };
    // Starts the leaf; false, with no leaf started, when the current
    // database, the sketch or the curve is missing.
    bool startCurveLeaf(const xjdb::ElementId& curveId, CurveLeaf& change);

    // Shows the curve over the parameters [from, to] with a new preview made
    // from (curve, range), or keeps the one shown when it shows the same curve
    // over the same parameters; an unusable range or a missing curve drops it.
    template <class Transient, class Range>
    static void replacePreview(std::shared_ptr<Transient>& preview, const xjdb::ElementId& id, const Range& range,
                               double from, double to, bool usable)
    {
        const xj3d::SketchCurve* curve = usable ? currentCurve(id) : nullptr;
        if (!curve) {
            preview.reset();
            return;
        }
        if (preview && preview->curveId == id && preview->startParam == from && preview->endParam == to)
            return;
        preview.reset();
        preview = std::make_shared<Transient>(curve, range);
    }
    // The curve in the current document's database, or null.
    static const xj3d::SketchCurve* currentCurve(const xjdb::ElementId& id);

    // Shows or drops the preview for the element under the cursor (null:
    // nothing) at the plane point.
    virtual void hover(const xjdb::ElementId& id, const xjge::Vector2& point) = 0;
    // The cursor after a mouse move.
    virtual int hoverCursor(const xjdb::ElementId& id) const = 0;

private:
    void leaveDatabase();

    xjdb::Database* joined = nullptr;
};
