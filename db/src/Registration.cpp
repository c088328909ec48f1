// Registers the library's element classes when the library is loaded, in the
// fixed order, so their names are known before any client runs.
// xjdb::Component and xjdb::ComponentContainer register at their first use.

#include <xjdb/Door.h>
#include <xjdb/Element.h>
#include <xjdb/Entity.h>
#include <xjdb/Extrusion.h>
#include <xjdb/Wall.h>
#include <xjrx/Object.h>

namespace {

struct LoadTimeRegistration {
    LoadTimeRegistration()
    {
        xjdb::Door::desc();
        xjdb::Wall::desc();
        xjrx::Object::desc();
        xjdb::Element::desc();
        xjdb::Entity::desc();
        xjdb::Extrusion::desc();
    }
};

const LoadTimeRegistration registration;

}  // namespace
