#pragma once

#include "sketch/SketchCornerGuiCmd.h"

#include <xjdb/ElementId.h>
#include <xjge/Vector2.h>

#include <memory>

// A chamfer between two picked lines: the kept range of each (the line
// selected first, then second) and the ends of the chamfer line.
struct ChamferData {
    xjdb::ElementId line1Id;
    double line1Start = 0.0;
    double line1End = 0.0;
    xjdb::ElementId line2Id;
    double line2Start = 0.0;
    double line2End = 0.0;
    xjge::Vector2 point1;
    xjge::Vector2 point2;

    bool operator==(const ChamferData& other) const;
};

// "SketchChamfer": cuts the corner between two sketch lines with a line D1
// back along the first and D2 along the second.
class SketchChamferGuiCmd : public SketchCornerGuiCmd {
public:
    ~SketchChamferGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchChamferGuiCmd);

    xjap::CmdStartResult onStart() override;

    std::shared_ptr<ChamferData> computeChamfer(const xjdb::ElementId& id1, const xjge::Vector2& pick1,
                                                const xjdb::ElementId& id2, const xjge::Vector2& pick2) const;
    bool applyChamfer(const ChamferData& chamfer);

    // The distances of the last start, kept for the program's run.
    static double currentChamferDistance1;
    static double currentChamferDistance2;

    std::shared_ptr<ChamferData> currentChamfer;

protected:
    bool isUsable(const xjdb::Element* element) const override;
    bool previewCorner(const xjdb::ElementId& secondId) override;
    bool hasCorner() const override { return bool(currentChamfer); }
    void dropCorner() override { currentChamfer.reset(); }
    bool applyCurrentCorner() override { return currentChamfer && applyChamfer(*currentChamfer); }
    void showStepTexts(int n) override;
    bool cutsSplines() const override { return false; }
};
