#pragma once

#include <xj3d/Pattern.h>

#include <xjge/Vector3.h>

#include <cstdint>

namespace xj3d {

class CircularPatternImpl;
class Solid;

// Copies of a host's tool solid turned about an axis: a number of instances,
// the source counted as the first, spread over a total angle (radians here,
// degrees as the "TotalAngle" parameter). A full turn divides evenly, so
// the last instance does not fall on the first; a smaller angle puts the
// last instance at the angle.
class XJ3D_API CircularPattern : public Pattern {
public:
    XJRX_DECLARE_CLASS(CircularPattern);

    // 20 for a null host or source; 30 for a source the host does not own,
    // an axis up to 1e-10 long, a total angle up to 1e-7, a count outside
    // 1 .. 1000 or a non-finite number. Nothing is created then. The angle is
    // clamped to a full turn; the pattern goes into the source's database and
    // ends the host's chain.
    static xj::ErrorStatus create(Solid* host, const Solid* source, const xjge::Vector3& centerPoint,
                                  const xjge::Vector3& axisDirection, double totalAngle, uint32_t instanceCount,
                                  bool clockWise, CircularPattern*& result);

    xjge::Vector3 getCenterPoint() const;
    xjge::Vector3 getAxisDirection() const;
    double getTotalAngle() const;
    uint32_t getInstanceCount() const;
    bool isClockWise() const;

    // 30 for non-finite numbers.
    xj::ErrorStatus setCenterPoint(const xjge::Vector3& point);
    // Stored as given; 30 for a length up to 1e-10 or non-finite numbers.
    xj::ErrorStatus setAxisDirection(const xjge::Vector3& direction);
    // 30 up to 1e-7 or non-finite; above a full turn clamped to it.
    xj::ErrorStatus setTotalAngle(double angle);
    // 30 outside 1 .. 1000; a count of 1 fails at rebuild with 101.
    xj::ErrorStatus setInstanceCount(uint32_t count);
    xj::ErrorStatus setClockWise(bool clockWise);

protected:
    CircularPattern();
    ~CircularPattern() override;

private:
    explicit CircularPattern(xjdb::ElementImpl* impl);  // takes ownership
    CircularPatternImpl* impl() const;
};

}  // namespace xj3d
