#pragma once

#include "scene/SelectionFilter.h"

#include <xjdb/ElementId.h>

#include <set>
#include <utility>

class Geom_CylindricalSurface;

// Accepts one face of a top-level solid (a solid no feature owns) whose
// surface is a Surface (or a kind of it), on solids outside the excluded set.
// Instantiated for the surface kinds the commands pick.
template <class Surface>
class SolidFaceSelFilterFunctor : public SelectFilterFunctor {
public:
    SolidFaceSelFilterFunctor() = default;
    explicit SolidFaceSelFilterFunctor(std::set<xjdb::ElementId> excluded) : excludedIds(std::move(excluded)) {}

    int operator()(xjdb::Database* database, const xjap::Selection& selection, int pickMode) override;

    std::set<xjdb::ElementId> excludedIds;
};

extern template class SolidFaceSelFilterFunctor<Geom_CylindricalSurface>;
