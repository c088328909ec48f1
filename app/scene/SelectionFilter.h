#pragma once

#include <xjdb/ElementId.h>

#include <vector>

namespace xjap {
class Selection;
}
namespace xjdb {
class Database;
}
namespace xjrx {
class ClassInfo;
}

// How a pick was made, as the filters are told: 0 point pick, 1 window box,
// 2 crossing box.
enum PickMode : int {
    kPickModePoint = 0,
    kPickModeWindow = 1,
    kPickModeCrossing = 2,
};

// Judges the element of each hit before it is decoded: 0 take this hit,
// 1 skip to the next, anything else stop the pick.
class SelectPreFilterFunctor {
public:
    virtual ~SelectPreFilterFunctor() = default;
    virtual int operator()(xjdb::Database* database, const xjdb::ElementId& id, int pickMode) = 0;
};

// Judges a finished selection: 0 accept, 1 reject, 2 reject and stop.
class SelectFilterFunctor {
public:
    virtual ~SelectFilterFunctor() = default;
    virtual int operator()(xjdb::Database* database, const xjap::Selection& selection, int pickMode) = 0;
};

// Takes the first element of a wanted class, passes through the excluded
// element and through elements of other classes, and stops on geometry
// without element identity (something in front that is not a model element).
class CommonPreSelFilterForPointPick : public SelectPreFilterFunctor {
public:
    CommonPreSelFilterForPointPick() = default;
    explicit CommonPreSelFilterForPointPick(std::vector<const xjrx::ClassInfo*> classes,
                                            const xjdb::ElementId& excludedId = xjdb::ElementId::kNull)
        : classes(std::move(classes)), excludedId(excludedId)
    {
    }

    int operator()(xjdb::Database* database, const xjdb::ElementId& id, int pickMode) override;

    std::vector<const xjrx::ClassInfo*> classes;  // null entries are skipped
    xjdb::ElementId excludedId;
};

// Accepts elements of one class or of a class derived from it.
class SingleClassSelFilter : public SelectFilterFunctor {
public:
    explicit SingleClassSelFilter(const xjrx::ClassInfo& accepted) : accepted(&accepted) {}

    int operator()(xjdb::Database* database, const xjap::Selection& selection, int pickMode) override;

    const xjrx::ClassInfo* accepted;
};
