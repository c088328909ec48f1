/*
 * Keeps one record per class name for the whole process and creates objects from those records. A
 * class's desc() registers it through Registrar, which passes its parent's record along, so the
 * records form chains that end at xjrx::Object. Lookup by name and isDerivedFrom() then work on
 * these shared records.
 */
#include <xjrx/ClassInfo.h>
#include <xjrx/Object.h>

#include <map>
#include <string>

namespace xjrx {

namespace {

// Name -> record, ordered by byte comparison of the names. The map goes at
// process exit; the records it points to never do.
std::map<std::string, const ClassInfo*>& registry()
{
    // Created on first use, so a desc() that runs during static initialisation of another source
    // file already finds a usable map.
    static std::map<std::string, const ClassInfo*> map;
    return map;
}

}  // namespace

ClassInfo::ClassInfo(const std::string& name, const ClassInfo* parent, const ObjectFactory* factory)
    : _name(name), _parent(parent), _factory(factory)
{
}

ClassInfo::~ClassInfo() = default;

bool ClassInfo::isDerivedFrom(const ClassInfo& other) const
{
    // Compares addresses, which works because a name has a single record; a class counts as
    // derived from itself.
    for (const ClassInfo* info = this; info; info = info->_parent) {
        if (info == &other) return true;
    }
    return false;
}

const ClassInfo* ClassInfo::registerInstance(const std::string& name, const ClassInfo* parent,
                                             const ObjectFactory* factory)
{
    auto& map = registry();
    auto it = map.find(name);
    if (it != map.end()) return it->second;
    const ClassInfo* info = new ClassInfo(name, parent, factory);
    map.emplace(name, info);
    return info;
}

const ClassInfo* detail::Registrar::registerClass(const char* name, const ClassInfo* parent,
                                                  const ObjectFactory* factory)
{
    return ClassInfo::registerInstance(name, parent, factory);
}

// A class described by the macros is found here only after its desc() has run once.
const ClassInfo* getClassInfo(const std::string& name)
{
    auto& map = registry();
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

Object* newObject(const std::string& name)
{
    const ClassInfo* info = getClassInfo(name);
    return info ? newObject(*info) : nullptr;
}

Object* newObject(const ClassInfo& info)
{
    return info.factory() ? info.factory()->create() : nullptr;
}

// Object, the root: registered without parent.
const char* Object::className() { return "xjrx::Object"; }

const ClassInfo& Object::desc()
{
    static const ClassInfoInstance<Object> factory;
    static const ClassInfo* const info = detail::Registrar::registerClass("xjrx::Object", nullptr, &factory);
    return *info;
}

const ClassInfo& Object::getClassInfo() const { return Object::desc(); }

Object::~Object() = default;

// Needs to be a friend of Object, whose destructor is protected; that destructor is virtual, so
// the whole derived object is destroyed.
void deleteObject(Object* object) { delete object; }

}  // namespace xjrx
