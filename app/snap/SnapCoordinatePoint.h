#pragma once

#include "snap/SnapPoint.h"

// A fixed coordinate tied to no element, such as the origin or a working
// plane's origin.
class SnapCoordinatePoint : public SnapPoint {
public:
    using SnapPoint::SnapPoint;
    int getPointType() const override { return 4; }
};
