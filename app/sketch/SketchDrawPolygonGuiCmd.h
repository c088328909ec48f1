#pragma once

#include "sketch/MakeSketchSegments.h"
#include "sketch/SketchPointSteps.h"

#include <xjge/Vector2.h>

#include <memory>
#include <vector>

class CenterPointTransient;
class SketchCircleTransient;

// The corners of a regular polygon of n sides about c, walked counter-
// clockwise; empty for fewer than 3 sides. Inscribed: the corners lie on the
// circle of radius r, the first in direction b. Circumscribed: the sides
// touch that circle, the middle of the first side in direction b.
void polygonVerticesInscribed(int n, const xjge::Vector2& c, double r, double b, std::vector<xjge::Vector2>& out);
void polygonVerticesCircumscribed(int n, const xjge::Vector2& c, double r, double b,
                                  std::vector<xjge::Vector2>& out);

// The maker of a regular polygon: its n lines made together at the smallest
// size and turned and grown live by the radius vector.
class MakeSketchPolygon : public MakeSketchSegments<xj3d::SketchLine> {
public:
    enum Mode { kInscribed = 0, kCircumscribed = 1 };
    static constexpr int kMinSides = 3;
    static constexpr int kMaxSides = 100;

    using MakeSketchSegments::MakeSketchSegments;

    // The polygon of kMinValue radius about the centre in the sketch.
    bool create(const xjdb::ElementId& sketchId, int mode, int sides, const xjge::Vector2& centre);
    // The radius (its length, kMinValue at least) and the direction of the
    // first corner (inscribed) or first side's middle (circumscribed).
    bool setRadiusVector(const xjge::Vector2& w);

    int mode = kInscribed;
    int sides = 5;
    xjge::Vector2 centre;

private:
    std::vector<xjge::Vector2> vertices(double radius, double angle) const;
};

// "Polygon": the number of sides and the kind asked in a dialog at start,
// then the centre and a radius point (or a typed radius).
class SketchDrawPolygonGuiCmd : public SketchMakerSteps<MakeSketchPolygon> {
public:
    ~SketchDrawPolygonGuiCmd() override;
    XJRX_DECLARE_CLASS(SketchDrawPolygonGuiCmd);

    xjap::CmdStartResult onStart() override;
    std::shared_ptr<MakeSketchPolygon> newMaker() override;
    void cleanup() override;

    int mode = MakeSketchPolygon::kInscribed;
    int sides = 5;
    xjge::Vector2 centre;
    // From the centre to the radius point; zero until the cursor gave one.
    xjge::Vector2 radiusVector;
    std::shared_ptr<SketchCircleTransient> previewCircle;
    std::shared_ptr<CenterPointTransient> centerMarker;

protected:
    std::vector<SketchPointStep> pointSteps() override;

private:
    bool acceptRadiusVector();
    // A typed radius turns the polygon as the cursor did, or without a
    // cursor direction so that it stands on a side.
    bool acceptRadius(double radius);
};
