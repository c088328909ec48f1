#pragma once

#include "scene/SelectionFilter.h"

#include <xjdb/ElementId.h>

// Accepts a whole solid that no feature owns: the target of a boolean.
class BooleanTargetSelFilter : public SelectFilterFunctor {
public:
    int operator()(xjdb::Database* database, const xjap::Selection& selection, int pickMode) override;
};

// Accepts what BooleanTargetSelFilter accepts, except the target itself.
class BooleanToolsSelFilter : public BooleanTargetSelFilter {
public:
    explicit BooleanToolsSelFilter(const xjdb::ElementId& targetId) : targetId(targetId) {}

    int operator()(xjdb::Database* database, const xjap::Selection& selection, int pickMode) override;

    xjdb::ElementId targetId;
};

// The host of a merge is taken as a boolean's target, its members as tools.
class MergeHostSelFilter : public BooleanTargetSelFilter {};

class MergeMembersSelFilter : public BooleanToolsSelFilter {
public:
    using BooleanToolsSelFilter::BooleanToolsSelFilter;
};

// Whether the database holds a solid of that id that no feature owns.
bool isFreeSolid(const xjdb::Database* database, const xjdb::ElementId& id);
