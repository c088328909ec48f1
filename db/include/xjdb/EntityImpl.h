/*
 * Intermediate implementation base for entities that leaves the behaviour of ElementImpl
 * unchanged.
 */
#pragma once

#include <xjdb/ElementImpl.h>

namespace xjdb {

class XJDB_API EntityImpl : public ElementImpl {
public:
    EntityImpl() = default;

protected:
    ~EntityImpl() override = default;
};

}  // namespace xjdb
