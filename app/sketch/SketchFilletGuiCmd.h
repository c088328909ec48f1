#pragma once

#include "sketch/SketchCornerGuiCmd.h"

#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <memory>

// A fillet between two picked curves: the kept range of each (the curve
// selected first, then second) and the arc.
struct FilletData {
    xjdb::ElementId curve1Id;
    double curve1Start = 0.0;
    double curve1End = 0.0;
    xjdb::ElementId curve2Id;
    double curve2Start = 0.0;
    double curve2End = 0.0;
    xjge::Vector2 center;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;

    bool operator==(const FilletData& other) const;
};

// "SketchFillet": rounds the corner between two sketch curves (lines,
// circles, arcs, splines) with an arc of the radius asked at start.
class SketchFilletGuiCmd : public SketchCornerGuiCmd {
public:
    ~SketchFilletGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchFilletGuiCmd);

    xjap::CmdStartResult onStart() override;

    // The fillet of the current radius in the current database; empty when
    // the picks give none.
    std::shared_ptr<FilletData> computeFillet(const xjdb::ElementId& id1, const xjge::Vector2& pick1,
                                              const xjdb::ElementId& id2, const xjge::Vector2& pick2) const;
    // The same in a given database with a given radius.
    static std::shared_ptr<FilletData> computeFillet(const xjdb::Database* database, double radius,
                                                     const xjdb::ElementId& id1, const xjge::Vector2& pick1,
                                                     const xjdb::ElementId& id2, const xjge::Vector2& pick2);
    bool applyFillet(const FilletData& fillet);

    // The radius of the last start, kept for the program's run.
    static double currentFilletRadius;

    std::shared_ptr<FilletData> currentFillet;

protected:
    bool isUsable(const xjdb::Element* element) const override;
    bool previewCorner(const xjdb::ElementId& secondId) override;
    bool hasCorner() const override { return bool(currentFillet); }
    void dropCorner() override { currentFillet.reset(); }
    bool applyCurrentCorner() override { return currentFillet && applyFillet(*currentFillet); }
    void showStepTexts(int n) override;
    bool cutsSplines() const override { return true; }
};
