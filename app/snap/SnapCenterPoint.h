#pragma once

#include "snap/SnapPoint.h"

// Centres of circles, arcs, ellipses, circular edges and spheres.
class SnapCenterPoint : public SnapPoint {
public:
    using SnapPoint::SnapPoint;
    int getPointType() const override { return 3; }
};
