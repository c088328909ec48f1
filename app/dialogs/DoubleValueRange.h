#pragma once

// The numbers a value input dialog accepts: both bounds inclusive; without
// allowNegative its fields refuse a minus sign.
struct DoubleValueRange {
    bool allowNegative = false;
    double minimum = 0.0;
    double maximum = 0.0;
};
