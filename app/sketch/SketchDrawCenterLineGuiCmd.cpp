/*
 * Draws one centre line in two steps: accepting the first point makes the segment through
 * makeAt(), cursor moves then drag its end, and finishAt() takes the final point.
 */
#include "sketch/SketchDrawCenterLineGuiCmd.h"

#include "commands/SnapContexts.h"

#include <xj3d/SketchCenterLine.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(SketchDrawCenterLineGuiCmd, SketchGuiCmdBase, "SketchDrawCenterLineGuiCmd")

namespace {

QString tr(const char* text) { return QCoreApplication::translate("SketchDrawLine", text); }

}  // namespace

SketchDrawCenterLineGuiCmd::~SketchDrawCenterLineGuiCmd() = default;

std::shared_ptr<MakeSketchCenterLine> SketchDrawCenterLineGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchCenterLine>(this);
}

std::vector<SketchPointStep> SketchDrawCenterLineGuiCmd::pointSteps()
{
    SketchPointStep start;
    start.prompt = {tr("Specify the start point; you can directly input the coordinate values."), tr("Start point")};
    start.accept = [this](const xjge::Vector2& p) {
        // Kept here as well as passed on, because the snap context of the end step needs it.
        startPoint = p;
        return makeAt(p);
    };

    SketchPointStep end;
    end.prompt = {tr("Specify the end point; you can directly input the coordinate values."), tr("End point")};
    end.snapContext = [this]() -> std::shared_ptr<SketchSnapContext> {
        // The id of the segment being drawn goes to the snap context; without a maker or a segment
        // a default id takes its place.
        const xjdb::ElementId id = maker && maker->segment() ? maker->segment()->getId() : xjdb::ElementId();
        return std::make_shared<SketchDrawLineContext>(id, startPoint);
    };
    // Uses the maker unchecked, so this step may only run after the first point has produced one.
    end.follow = [this](const xjge::Vector2& p) { maker->setEndPoint(p); };
    end.accept = [this](const xjge::Vector2& p) { return finishAt(p); };
    return {start, end};
}
