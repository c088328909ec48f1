#pragma once

#include "scene/SelectionFilter.h"

// Accepts what a sketch plane can be taken from: a whole datum plane, or one
// planar face of a solid.
class SketchPlaneSelFilterFunctor : public SelectFilterFunctor {
public:
    int operator()(xjdb::Database* database, const xjap::Selection& selection, int pickMode) override;
};
