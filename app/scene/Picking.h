#pragma once

#include <xjap/Selection.h>
#include <xjap/SelectionSet.h>

#include <cstdint>
#include <memory>

class SelectFilterFunctor;
class SelectPreFilterFunctor;

namespace osgViewer {
class View;
}
namespace xjdb {
class Database;
}

// Point picks and crossing boxes over the scene's geometry: what lies under
// a window position or inside a window rectangle, as selections of elements,
// faces, edges, points or sketch parts.

// What a point pick may hit.
enum PickFlag : uint32_t {
    kPickElement = 0x1,
    kPickSurface = 0x10,  // runs the surface step; decodes no face by itself
    kPickFace = 0x20,
    kPickEdge = 0x40,
    kPickPoint = 0x80,  // point geometry is tried first
    kPickSketchPart = 0x100,
};

// The options of one point pick. Aperture is half the side of the pick
// square in window pixels.
struct PickSettings {
    double aperture = 6.0;
    uint32_t kindMask = 0xffff;
    uint32_t pickFlags = kPickElement;
    std::shared_ptr<SelectPreFilterFunctor> preFilter;
    std::shared_ptr<SelectFilterFunctor> filter;
};

// The options of a crossing box; pickFlags is read as one selection type.
struct BoxSettings {
    uint32_t kindMask = 0xffff;
    uint32_t pickFlags = kPickElement;
    std::shared_ptr<SelectPreFilterFunctor> preFilter;
    std::shared_ptr<SelectFilterFunctor> filter;
};

// The point pick under window position (x, y), y up; the null selection when
// nothing fits or database or view is missing.
xjap::Selection pickSelection(xjdb::Database* database, osgViewer::View* view, double x, double y,
                              const PickSettings& settings);

// The selections of a crossing box over the window rectangle (corners in any order).
xjap::SelectionSet crossingBoxSelection(xjdb::Database* database, osgViewer::View* view, double x0, double y0,
                                        double x1, double y1, const BoxSettings& settings);
