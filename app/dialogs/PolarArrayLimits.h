#pragma once

#include <cstdint>

// What a polar array dialog accepts, all bounds inclusive: the total angle
// in degrees and the number of items.
struct PolarArrayLimits {
    double minAngle = 0.0;
    double maxAngle = 360.0;
    uint32_t minCount = 2;
    uint32_t maxCount = 1000;
};
