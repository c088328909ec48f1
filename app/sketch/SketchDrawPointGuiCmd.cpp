/*
 * Places sketch points one after another: each accepted position gets its own maker, which creates
 * the point and commits it on the spot. No maker is kept between two points, so nothing is left
 * half made while the command waits.
 */
#include "sketch/SketchDrawPointGuiCmd.h"

#include <xj3d/SketchPoint.h>

#include <QCoreApplication>

XJRX_DEFINE_CLASS(SketchDrawPointGuiCmd, SketchGuiCmdBase, "SketchDrawPointGuiCmd")

bool MakeSketchPoint::create(const xjdb::ElementId& sketchId, const xjge::Vector2& position)
{
    return createEntity(sketchId, [&](xj3d::SketchPoint*& made) {
        return xj3d::SketchPoint::create(database, position, made);
    });
}

SketchDrawPointGuiCmd::~SketchDrawPointGuiCmd() = default;

std::shared_ptr<MakeSketchPoint> SketchDrawPointGuiCmd::newMaker()
{
    return std::make_shared<MakeSketchPoint>(this);
}

std::vector<SketchPointStep> SketchDrawPointGuiCmd::pointSteps()
{
    SketchPointStep position;
    position.prompt = {QCoreApplication::translate(
                           "SketchDrawPoint",
                           "Specify the position of the point; you can directly input the coordinate values."),
                       QCoreApplication::translate("SketchDrawPoint", "Position")};
    // Each point is its own group, committed at once: one undo step.
    position.accept = [this](const xjge::Vector2& p) {
        point = p;
        maker = newMaker();
        // Commit is tried only after create succeeded; if either fails, the maker is dropped first
        // and then the command ends.
        if (!maker->create(sketchId, p) || !maker->commit()) {
            maker.reset();
            exitCommand();
            return false;
        }
        maker.reset();
        // Back to the only step there is, ready for the next point.
        setStep(1);
        return true;
    };
    return {position};
}
