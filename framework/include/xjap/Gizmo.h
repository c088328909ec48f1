#pragma once

#include <xjap/Export.h>
#include <xjdb/ElementId.h>

#include <cstdint>

namespace xjap {

// An on-screen manipulator of one element, shared through shared pointers.
class XJAP_API Gizmo {
public:
    // The active part of a gizmo that is not active.
    static constexpr uint32_t kNoActivePart = 0xFFFFFFFFu;

    virtual ~Gizmo();
    virtual int getType() const = 0;
    virtual xjdb::ElementId getElementId() const = 0;
    virtual void update() = 0;
    // The base only stores the part.
    virtual void setActivePart(uint32_t part);

    uint32_t getActivePart() const { return _activePart; }

protected:
    Gizmo();

private:
    uint32_t _activePart = kNoActivePart;
};

}  // namespace xjap
