#pragma once

#include <xj3d/SolidModification.h>

#include <xjge/Vector3.h>

namespace xj3d {

class MoveImpl;
class Solid;

// Moves its owner's shape by a vector, every face and edge keeping its name.
class XJ3D_API Move : public SolidModification {
public:
    XJRX_DECLARE_CLASS(Move);

    // 22 without database, 20 without owner, 30 for a non-finite vector; the
    // new move ends its owner's chain. The creator adds it to its transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Solid* owner, const xjge::Vector3& vector,
                                  Move*& result);

    const xjge::Vector3& getVector() const;
    // Any finite vector, the zero vector included; 30 otherwise.
    xj::ErrorStatus setVector(const xjge::Vector3& vector);

protected:
    Move();
    explicit Move(xjdb::ElementImpl* impl);  // takes ownership
    ~Move() override;

private:
    MoveImpl* impl() const;
};

}  // namespace xj3d
