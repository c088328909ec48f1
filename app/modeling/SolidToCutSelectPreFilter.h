#pragma once

#include "scene/SelectionFilter.h"

// Lets a pick stop on top-level solids that are not cuts only.
class SolidToCutSelectPreFilter : public SelectPreFilterFunctor {
public:
    int operator()(xjdb::Database* database, const xjdb::ElementId& id, int pickMode) override;
};
