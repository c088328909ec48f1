#pragma once

#include <list>
#include <memory>

namespace xjap {
class SnapObject;
}
namespace xjdb {
class Element;
}

using SnapObjectList = std::list<std::shared_ptr<xjap::SnapObject>>;

// Turns one kind of element into its snap points; an element of another
// kind gives none.
class ElemSnapObjectCreator {
public:
    virtual ~ElemSnapObjectCreator() = default;
    virtual SnapObjectList createSnapObjects(const xjdb::Element* element) const = 0;
};
