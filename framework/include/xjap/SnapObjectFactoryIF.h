#pragma once

#include <xjap/Export.h>

#include <list>
#include <memory>

namespace xjdb {
class Element;
}

namespace xjap {

class SnapObject;

// Makes the snap objects of one element; installed by the application.
class XJAP_API SnapObjectFactoryIF {
public:
    virtual ~SnapObjectFactoryIF();
    // Possibly none; empty for a null element.
    virtual std::list<std::shared_ptr<SnapObject>> createSnapObjects(const xjdb::Element* element) = 0;
};

}  // namespace xjap
