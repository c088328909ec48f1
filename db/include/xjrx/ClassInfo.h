#pragma once

#include <xjdb/Export.h>

#include <string>

namespace xjrx {

class Object;
class ClassInfo;

// Creates instances of one registered class. Factories are static objects
// that live for the whole process, so there is no virtual destructor.
class XJDB_API ObjectFactory {
public:
    // A new object owned by the caller.
    virtual Object* create() const = 0;
};

// The factory every registered class uses: a new T from its default
// constructor. Classes with a non-public constructor befriend it (the
// XJRX_DECLARE_CLASS macro does so).
template <class T>
class ClassInfoInstance final : public ObjectFactory {
public:
    Object* create() const override { return new T(); }
};

namespace detail {
struct Registrar;
}

// The registered description of one class: its qualified name (also its
// token in document files), its parent's record and its factory. Records are
// made only by the registry and live until the process ends, so they are
// compared by identity.
class XJDB_API ClassInfo {
public:
    const std::string& className() const { return _name; }
    const ClassInfo* parent() const { return _parent; }
    const ObjectFactory* factory() const { return _factory; }

    // True when this record is `other` or `other` is among its ancestors.
    bool isDerivedFrom(const ClassInfo& other) const;

    bool operator==(const ClassInfo& other) const { return this == &other; }
    bool operator!=(const ClassInfo& other) const { return this != &other; }

    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

private:
    friend struct detail::Registrar;

    ClassInfo(const std::string& name, const ClassInfo* parent, const ObjectFactory* factory);
    ~ClassInfo();

    // The record stored under `name`; the first registration of a name wins
    // and later parents and factories are ignored.
    static const ClassInfo* registerInstance(const std::string& name, const ClassInfo* parent,
                                             const ObjectFactory* factory);

    std::string _name;
    const ClassInfo* _parent;
    const ObjectFactory* _factory;
};

// The record registered under `name`, or null.
XJDB_API const ClassInfo* getClassInfo(const std::string& name);
// A new object of the class registered under `name` (caller owns it), or null
// for an unknown name or a record without factory.
XJDB_API Object* newObject(const std::string& name);
XJDB_API Object* newObject(const ClassInfo& info);

namespace detail {
// The only way to the private registerInstance: used by the class-description
// macros of Object.h, nothing else.
struct XJDB_API Registrar {
    static const ClassInfo* registerClass(const char* name, const ClassInfo* parent, const ObjectFactory* factory);
};
}  // namespace detail

}  // namespace xjrx
