#pragma once

#include "snap/SnapPoint.h"

// Middles of lines and arcs.
class SnapMiddlePoint : public SnapPoint {
public:
    using SnapPoint::SnapPoint;
    int getPointType() const override { return 2; }
};
