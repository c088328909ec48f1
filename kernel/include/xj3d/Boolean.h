#pragma once

#include <xj3d/Solid.h>

#include <cstdint>
#include <vector>

namespace xj3d {

class BooleanImpl;

enum class BooleanType : uint16_t { None = 0, Union = 1, Difference = 2, Intersection = 3 };

// A solid that combines a target solid with tool solids, applied in order.
// The target and the tools stay elements, owned by the boolean, so they show
// under it; erasing the target or the last tool dissolves the boolean.
class XJ3D_API Boolean : public Solid {
public:
    XJRX_DECLARE_CLASS(Boolean);

    // 20 null; 30 for a solid that already has an owner or is the target;
    // 0 without change when already listed. Boolean and tool must be
    // writable.
    xj::ErrorStatus addTool(Solid* tool);
    // Frees the target and the tools, empties both lists and erases the
    // boolean, all in the open transaction: 200 without one; 1 when the
    // target or a tool could not be opened (the rest is still done).
    xj::ErrorStatus cancelBoolean();

    BooleanType getBooleanType() const;
    const xjdb::ElementId& getTarget() const;
    const std::vector<xjdb::ElementId>& getTools() const;

protected:
    Boolean();
    explicit Boolean(xjdb::ElementImpl* impl);  // takes ownership
    ~Boolean() override;

    // The common part of the three kinds' create: 22 without database, 20
    // without target or tools; then the target and the tools are taken. On
    // failure nothing stays: owners already set are given back, the element
    // leaves its table and the status is returned.
    static xj::ErrorStatus initBoolean(xjdb::Database* database, Boolean* boolean, Solid* target,
                                       const std::vector<Solid*>& tools);

private:
    BooleanImpl* impl() const;
};

}  // namespace xj3d
