#pragma once

#include <xjdb/Export.h>
#include <xjrx/ClassInfo.h>

// The class-description pattern as one piece of code.
//
// In the class body of every registered class X (whose base is P):
//     XJRX_DECLARE_CLASS(X);
// and in exactly one source file of its library:
//     XJRX_DEFINE_CLASS(X, P, "ns::X");
// This gives static className(), desc(), cast(Object*), cast(const Object*)
// and the override of getClassInfo(). desc() registers the class on its first
// call, after its parent (P::desc() is evaluated first).
//
// XJRX_INLINE_CLASS(X, P, "ns::X") does the same entirely inside the class
// body, for header-only classes; a second registration of the same name (for
// example from another library) yields the first record.
//
// The macros leave the class body in the `public:` section.

#define XJRX_DECLARE_CLASS(X)                                            \
public:                                                                  \
    static const char* className();                                      \
    static const ::xjrx::ClassInfo& desc();                              \
    static X* cast(::xjrx::Object* object);                              \
    static const X* cast(const ::xjrx::Object* object);                  \
    const ::xjrx::ClassInfo& getClassInfo() const override;              \
                                                                         \
private:                                                                 \
    friend class ::xjrx::ClassInfoInstance<X>;                           \
                                                                         \
public:

#define XJRX_DEFINE_CLASS(X, P, NAME)                                                        \
    const char* X::className() { return NAME; }                                              \
    const ::xjrx::ClassInfo& X::desc()                                                       \
    {                                                                                        \
        static const ::xjrx::ClassInfoInstance<X> factory;                                   \
        static const ::xjrx::ClassInfo* const info =                                         \
            ::xjrx::detail::Registrar::registerClass(NAME, &P::desc(), &factory);           \
        return *info;                                                                        \
    }                                                                                        \
    X* X::cast(::xjrx::Object* object)                                                       \
    {                                                                                        \
        return object && object->getClassInfo().isDerivedFrom(X::desc()) ? static_cast<X*>(object) : nullptr; \
    }                                                                                        \
    const X* X::cast(const ::xjrx::Object* object)                                           \
    {                                                                                        \
        return object && object->getClassInfo().isDerivedFrom(X::desc()) ? static_cast<const X*>(object) \
                                                                          : nullptr;         \
    }                                                                                        \
    const ::xjrx::ClassInfo& X::getClassInfo() const { return X::desc(); }

#define XJRX_INLINE_CLASS(X, P, NAME)                                                        \
public:                                                                                      \
    static const char* className() { return NAME; }                                          \
    static const ::xjrx::ClassInfo& desc()                                                   \
    {                                                                                        \
        static const ::xjrx::ClassInfoInstance<X> factory;                                   \
        static const ::xjrx::ClassInfo* const info =                                         \
            ::xjrx::detail::Registrar::registerClass(NAME, &P::desc(), &factory);           \
        return *info;                                                                        \
    }                                                                                        \
    static X* cast(::xjrx::Object* object)                                                   \
    {                                                                                        \
        return object && object->getClassInfo().isDerivedFrom(X::desc()) ? static_cast<X*>(object) : nullptr; \
    }                                                                                        \
    static const X* cast(const ::xjrx::Object* object)                                       \
    {                                                                                        \
        return object && object->getClassInfo().isDerivedFrom(X::desc()) ? static_cast<const X*>(object) \
                                                                          : nullptr;         \
    }                                                                                        \
    const ::xjrx::ClassInfo& getClassInfo() const override { return X::desc(); }             \
                                                                                             \
private:                                                                                     \
    friend class ::xjrx::ClassInfoInstance<X>;                                               \
                                                                                             \
public:

namespace xjrx {

// Root of every runtime-typed class. Objects are destroyed through their own
// class (for example an element through xjdb::Element's public destructor);
// code that holds a bare Object* from newObject() releases it with
// xjrx::deleteObject.
class XJDB_API Object {
protected:
    // First virtual slot.
    virtual ~Object();

public:
    static const char* className();
    static const ClassInfo& desc();
    static Object* cast(Object* object) { return object; }
    static const Object* cast(const Object* object) { return object; }

    // The record of the most derived class.
    virtual const ClassInfo& getClassInfo() const;

    bool isKindOf(const ClassInfo& info) const { return getClassInfo().isDerivedFrom(info); }

protected:
    Object() = default;

private:
    friend class ClassInfoInstance<Object>;
    friend XJDB_API void deleteObject(Object* object);
};

// Destroys an object created through the registry (null is ignored).
XJDB_API void deleteObject(Object* object);

}  // namespace xjrx
