#pragma once

#include <xj3d/Solid.h>
#include <xjge/Vector3.h>

#include <initializer_list>

namespace xj3d {

class PrimitiveImpl;

// A solid built by an Open CASCADE primitive maker in its own frame (at the
// origin, about +Z), then placed by a position and three rotation angles.
// Faces and edges are named in enumeration order.
class XJ3D_API Primitive : public Solid {
public:
    XJRX_DECLARE_CLASS(Primitive);

    xjge::Vector3 getPosition() const;
    // Radians about the world X, Y and Z axes.
    xjge::Vector3 getRotation() const;
    // Any finite placement is taken as given (angles are not reduced); 30
    // for a non-finite component. The same value again changes nothing.
    xj::ErrorStatus setPosition(const xjge::Vector3& position);
    xj::ErrorStatus setRotation(const xjge::Vector3& rotation);

protected:
    Primitive();
    explicit Primitive(xjdb::ElementImpl* impl);  // takes ownership
    ~Primitive() override;

    // The common part of the concrete classes' create: binds `primitive` to
    // the database and sets its sizes in order. On failure the element is
    // deleted (out of its table again when it was bound) and the status
    // returned.
    static xj::ErrorStatus initPrimitive(xjdb::Database* database, Primitive* primitive,
                                         std::initializer_list<double> sizes);

    PrimitiveImpl* impl() const;
};

}  // namespace xj3d
