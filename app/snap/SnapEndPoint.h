#pragma once

#include "snap/SnapPoint.h"

// Vertices, curve ends and quadrant points.
class SnapEndPoint : public SnapPoint {
public:
    using SnapPoint::SnapPoint;
    int getPointType() const override { return 1; }
};
