#pragma once

#include <xj3d/Boolean.h>

#include <vector>

namespace xj3d {

// What the target has in common with every tool.
class XJ3D_API Intersection : public Boolean {
public:
    XJRX_DECLARE_CLASS(Intersection);

    // 22 without database; 20 without target or tools; 30 for a target or
    // tool that already has an owner, or the target among the tools. All of
    // them must be writable; on failure nothing of the boolean stays and
    // every solid keeps its owner. The creator adds the element to its
    // transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Solid* target, const std::vector<Solid*>& tools,
                                  Intersection*& result);
    static xj::ErrorStatus create(xjdb::Database* database, Solid* target, Solid* tool, Intersection*& result);

protected:
    Intersection();
    ~Intersection() override;
};

}  // namespace xj3d
