#pragma once

#include <xjdb/Element.h>

namespace xjdb {

class EntityImpl;

// Base of the sample elements.
class XJDB_API Entity : public Element {
public:
    XJRX_DECLARE_CLASS(Entity);

protected:
    Entity();
    explicit Entity(EntityImpl* impl);
};

}  // namespace xjdb
