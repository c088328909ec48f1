#pragma once

#include "sketch/MakeSketchSegments.h"
#include "sketch/SketchPointSteps.h"

class LineTransient;

#include <xjge/Vector2.h>

#include <memory>
#include <vector>

// The maker of an axis-parallel rectangle: four lines p0->p1->p2->p3->p0
// made in one leaf, their live changes merged into it.
class MakeSketchRectangle : public MakeSketchSegments<xj3d::SketchLine> {
public:
    enum Mode { kCorner = 0, kCentred = 1 };

    MakeSketchRectangle(GuiCommand* command, int mode) : MakeSketchSegments(command), mode(mode) {}

    bool create(const xjdb::ElementId& sketchId, const xjge::Vector2& first);
    // The opposite corner (corner mode) or any corner (centred mode).
    bool setCorner(const xjge::Vector2& corner);
    // The accepted corner.
    bool finish(const xjge::Vector2& corner) { return setCorner(corner); }

    int mode = kCorner;
    xjge::Vector2 firstPoint;

private:
    bool hasLines() const { return segments.size() == 4; }
};

// "Rectangle": a first corner, then the opposite corner or a typed length
// and width laid out towards the cursor.
class SketchDrawRectangleGuiCmd : public SketchMakerSteps<MakeSketchRectangle> {
public:
    ~SketchDrawRectangleGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawRectangleGuiCmd);

    std::shared_ptr<MakeSketchRectangle> newMaker() override;

    xjge::Vector2 firstCorner;

protected:
    std::vector<SketchPointStep> pointSteps() override;
};

// "CenterRectangle": the centre, then a corner or a typed length and width;
// the two diagonals show while the corner follows the cursor.
class SketchDrawCenterRectangleGuiCmd : public SketchMakerSteps<MakeSketchRectangle> {
public:
    ~SketchDrawCenterRectangleGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawCenterRectangleGuiCmd);

    std::shared_ptr<MakeSketchRectangle> newMaker() override;
    void cleanup() override;
    // Both diagonals of the rectangle about `centre` with a corner at `corner`.
    void updateDiagonals(const xjge::Vector2& centre, const xjge::Vector2& corner);

    xjge::Vector2 centre;
    std::shared_ptr<LineTransient> firstDiagonal;
    std::shared_ptr<LineTransient> secondDiagonal;

protected:
    std::vector<SketchPointStep> pointSteps() override;
};
