/*
 * Folds a vector's rotation angle by pi: 5pi/4 becomes pi/4.
 */
#include "snap/SketchSnapObject.h"

#include <cmath>

double snapDirectionAngle(const xjge::Vector2& direction)
{
    double a = xjge::Vector2::rotationAngle(xjge::Vector2::kXAxis, direction);
    if (a >= M_PI)
        a -= M_PI;
    return a;
}
