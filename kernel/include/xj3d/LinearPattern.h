#pragma once

#include <xj3d/Pattern.h>

#include <xjge/Vector3.h>

#include <cstdint>

namespace xj3d {

class LinearPatternImpl;
class Solid;

// Copies of a host's tool solid on a grid of up to two directions: the
// source stands at grid position (1, 1), every other position gets a copy
// moved by the spacings along the two directions.
class XJ3D_API LinearPattern : public Pattern {
public:
    XJRX_DECLARE_CLASS(LinearPattern);

    // 20 for a null host or source; 30 for a source the host does not own, a
    // count that is not finite or not in 1 .. 1000 (a count is truncated
    // afterwards: 2.9 gives 2), counts whose product exceeds
    // kMaxLinearPatternInstances, a direction without length or a non-finite
    // number. Nothing is created then. The pattern goes into the source's
    // database and ends the host's chain; the creator adds it to its
    // transaction.
    static xj::ErrorStatus create(Solid* host, const Solid* source, const xjge::Vector3& direction1st,
                                  double count1st, double spacing1st, const xjge::Vector3& direction2nd,
                                  double count2nd, double spacing2nd, LinearPattern*& result);

    xjge::Vector3 getDirection1st() const;
    xjge::Vector3 getDirection2nd() const;
    uint32_t getCount1st() const;
    uint32_t getCount2nd() const;
    double getSpacing1st() const;
    double getSpacing2nd() const;

    // Stored as given; 30 for a length up to 1e-10 or non-finite numbers.
    xj::ErrorStatus setDirection1st(const xjge::Vector3& direction);
    xj::ErrorStatus setDirection2nd(const xjge::Vector3& direction);
    // 30 outside 1 .. 1000, or when the product with the other count would
    // exceed kMaxLinearPatternInstances.
    xj::ErrorStatus setCount1st(uint32_t count);
    xj::ErrorStatus setCount2nd(uint32_t count);
    // Any finite spacing, zero and negative too; within 1e-7 of the stored
    // one nothing changes.
    xj::ErrorStatus setSpacing1st(double spacing);
    xj::ErrorStatus setSpacing2nd(double spacing);

protected:
    LinearPattern();
    ~LinearPattern() override;

private:
    explicit LinearPattern(xjdb::ElementImpl* impl);  // takes ownership
    LinearPatternImpl* impl() const;
};

}  // namespace xj3d
