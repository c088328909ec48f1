#pragma once

#include <xjap/GizmoFactoryIF.h>

#include <list>
#include <map>
#include <memory>
#include <string>

namespace xjap {
class Gizmo;
}
namespace xjdb {
class Element;
}

// Makes the gizmos of one class of elements.
class ElemGizmoCreator {
public:
    virtual ~ElemGizmoCreator() = default;
    virtual std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) = 0;
};

// Classes whose elements get no gizmo.
class NullGizmoCreator : public ElemGizmoCreator {
public:
    std::list<std::shared_ptr<xjap::Gizmo>> create(const xjdb::Element* element) override;
};

// Decides which gizmos an element gets by the exact registered name of its
// class: base classes are never tried, so a class without an entry gets none.
class GizmoFactory : public xjap::GizmoFactoryIF {
public:
    GizmoFactory();
    ~GizmoFactory() override;

    std::list<std::shared_ptr<xjap::Gizmo>> createGizmos(const xjdb::Element* element) override;

    const std::map<std::string, std::unique_ptr<ElemGizmoCreator>>& getCreators() const { return creators; }

private:
    std::map<std::string, std::unique_ptr<ElemGizmoCreator>> creators;
};
