// Checks and conversions of the vector and plane values that features store:
// the setters refuse what these refuse, and the rebuilds refuse it again for
// values that came from a document.
#pragma once

#include <xj3d/SketchPlane.h>

#include <xjdb/ElementId.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjge/Vector3.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../sketch/SketchMath.h"

namespace xj3d::detail {

// A direction that a unit vector can be made of (NaN and infinite components
// normalise to the zero vector).
inline bool hasDirection(const xjge::Vector3& v)
{
    return v.normalized().length() >= 0.5;
}

inline bool hasFiniteNumbers(const SketchPlane& plane)
{
    return isStorable(plane.getOrigin()) && isStorable(plane.getNormal()) && isStorable(plane.getXDir());
}

// A plane Open CASCADE can build a frame on.
inline bool isUsablePlane(const SketchPlane& plane)
{
    return plane.isValid() && hasFiniteNumbers(plane);
}

// All nine numbers equal.
inline bool isSamePlane(const SketchPlane& a, const SketchPlane& b)
{
    return a.getOrigin() == b.getOrigin() && a.getNormal() == b.getNormal() && a.getXDir() == b.getXDir();
}

// Nine doubles: origin, normal, x direction.
inline void writePlane(xjdb::OutFiler& filer, const SketchPlane& plane)
{
    for (const xjge::Vector3& v : {plane.getOrigin(), plane.getNormal(), plane.getXDir()})
        filer << v.x() << v.y() << v.z();
}

// The plane of the nine doubles: kept as read when it is orthonormal (so
// that saving it again writes the same digits), otherwise normalised and
// made orthogonal; non-finite numbers give the invalid plane, which never
// reaches the view or Open CASCADE.
inline SketchPlane readPlane(xjdb::InFiler& filer)
{
    double values[9] = {};
    for (double& value : values)
        filer >> value;
    const SketchPlane read = SketchPlane::fromStoredFrame(xjge::Vector3(values[0], values[1], values[2]),
                                                          xjge::Vector3(values[3], values[4], values[5]),
                                                          xjge::Vector3(values[6], values[7], values[8]));
    return hasFiniteNumbers(read) ? read : SketchPlane::kInvalid;
}

// A list of ids longer than this is not something a document can hold
// sensibly; a count above it only comes from a damaged file.
constexpr int64_t kMaxFiledIdCount = int64_t(1) << 22;

// Reads `count` ids into `ids`, grown one at a time so that a damaged count
// sizes nothing: 302 for a count outside 0..kMaxFiledIdCount or a null id,
// which is what a read past the record's end gives.
inline xj::ErrorStatus readIds(xjdb::InFiler& filer, int64_t count, std::vector<xjdb::ElementId>& ids)
{
    ids.clear();
    if (count < 0 || count > kMaxFiledIdCount)
        return xjdb::kBadDocument;
    for (int64_t i = 0; i < count; ++i) {
        xjdb::ElementId id;
        filer >> id;
        if (id.isNull())
            return xjdb::kBadDocument;
        ids.push_back(id);
    }
    return xjdb::kOk;
}

// Parameters that are the x, y and z components of one stored vector.
struct VectorParamNames {
    const char* names[3];

    // 0, 1 or 2 for a component's name, -1 for any other.
    int indexOf(const std::string& name) const
    {
        for (int i = 0; i < 3; ++i)
            if (name == names[i])
                return i;
        return -1;
    }
};

inline double componentOf(const xjge::Vector3& v, int index)
{
    return index == 0 ? v.x() : index == 1 ? v.y() : v.z();
}

inline xjge::Vector3 withComponent(xjge::Vector3 v, int index, double value)
{
    if (index == 0)
        v.setX(value);
    else if (index == 1)
        v.setY(value);
    else
        v.setZ(value);
    return v;
}

}  // namespace xj3d::detail
