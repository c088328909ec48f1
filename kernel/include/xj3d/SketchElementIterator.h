#pragma once

#include <xj3d/Export.h>
#include <xjdb/ElementId.h>
#include <xjdb/Iterator.h>

#include <cstddef>

namespace xj3d {

class SketchImpl;

// The ids of a sketch's entities in the order they were added. Erased
// entities have already left the list, so nothing is skipped.
class XJ3D_API SketchElementIterator : public Iterator<xjdb::ElementId> {
public:
    explicit SketchElementIterator(const SketchImpl* sketch);

    bool done() const override;
    void next() override;
    xjdb::ElementId item() const override;

private:
    const SketchImpl* _sketch;
    std::size_t _position = 0;
};

}  // namespace xj3d
