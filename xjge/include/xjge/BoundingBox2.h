#pragma once

#include <xjge/Export.h>
#include <xjge/Vector2.h>

#include <algorithm>
#include <limits>

namespace xjge {

// Axis-aligned box of the plane, given by its minimum and maximum corners.
// The default box is empty: its minimum is the largest double and its maximum
// the lowest, so that merging anything into it yields exactly that thing.
class XJGE_API BoundingBox2 {
public:
    BoundingBox2() = default;
    BoundingBox2(const Vector2& min, const Vector2& max) : _min(min), _max(max) {}

    const Vector2& min() const { return _min; }
    const Vector2& max() const { return _max; }
    void set(const Vector2& min, const Vector2& max)
    {
        _min = min;
        _max = max;
    }

    // Also true for NaN corners: such a box bounds nothing.
    bool isEmpty() const { return !(_min.x() <= _max.x() && _min.y() <= _max.y()); }

    // Meaningful only for a box that is not empty.
    double width() const { return _max.x() - _min.x(); }
    double height() const { return _max.y() - _min.y(); }

    void merge(const Vector2& p)
    {
        _min.set(std::min(_min.x(), p.x()), std::min(_min.y(), p.y()));
        _max.set(std::max(_max.x(), p.x()), std::max(_max.y(), p.y()));
    }

    void merge(const BoundingBox2& box)
    {
        if (box.isEmpty())
            return;
        merge(box._min);
        merge(box._max);
    }

    // Grows the box by d on every side; an empty box stays empty.
    void expand(double d)
    {
        if (isEmpty())
            return;
        _min -= Vector2(d, d);
        _max += Vector2(d, d);
    }

    // Whether box lies wholly inside this one, borders included. An empty box
    // neither contains nor is contained.
    bool contains(const BoundingBox2& box) const
    {
        if (isEmpty() || box.isEmpty())
            return false;
        return _min.x() <= box._min.x() && _min.y() <= box._min.y()
            && box._max.x() <= _max.x() && box._max.y() <= _max.y();
    }

private:
    Vector2 _min{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    Vector2 _max{-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
};

} // namespace xjge
