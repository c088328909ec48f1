// What the simplification that follows a fuse joins in an arrangement: faces
// on one surface, edges on one curve, within its tolerances.
#pragma once

#include "ArrangementCells.h"

#include <map>
#include <utility>

namespace xj3d::detail::arrangement {

// Surfaces and curves closer than these are one for the simplification that
// follows a fuse (its angular tolerance, Open CASCADE's confusion).
constexpr double kAngle = 1e-12;
constexpr double kLength = 1e-7;

class FuseJoins {
public:
    explicit FuseJoins(const CellTable& table) : _table(table) {}

    // Faces of two origins on one surface: a fuse's simplification makes one
    // face of them where they meet.
    bool sameSurface(int a, int b);
    // Whether two edge cells lie on one line, circle or ellipse.
    bool sameCurve(int a, int b) const;

private:
    const CellTable& _table;
    std::map<std::pair<int, int>, bool> _sameSurface;
};

}  // namespace xj3d::detail::arrangement
