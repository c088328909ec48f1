#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/ElementId.h>

#include <vector>

namespace xj3d {

class SketchCurve;

// Why a sketch cannot serve as a profile or a path: the status code and the
// curves involved, the curve at which the fault was found first, so that the
// program can name the fault and highlight the curves.
struct SketchError {
    xj::ErrorStatus code = 0;
    std::vector<xjdb::ElementId> ids;
};

// One use of a curve in a chain or loop: forward when the chain runs through
// the curve from its start point to its end point. The curve belongs to the
// database; the pointer is valid while the element exists.
struct BiCurve {
    const SketchCurve* curve = nullptr;
    bool forward = true;
};

}  // namespace xj3d
