#pragma once

#include <xjap/Export.h>

#include <list>
#include <memory>

namespace xjdb {
class Element;
}

namespace xjap {

class Gizmo;

// Makes the gizmos of an element; installed by the application.
class XJAP_API GizmoFactoryIF {
public:
    virtual ~GizmoFactoryIF();
    // Empty for a null element or an element without gizmos.
    virtual std::list<std::shared_ptr<Gizmo>> createGizmos(const xjdb::Element* element) = 0;
};

}  // namespace xjap
