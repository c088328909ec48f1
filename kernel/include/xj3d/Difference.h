#pragma once

#include <xj3d/Boolean.h>

#include <vector>

namespace xj3d {

// The target with every tool cut away.
class XJ3D_API Difference : public Boolean {
public:
    XJRX_DECLARE_CLASS(Difference);

    // 22 without database; 20 without target or tools; 30 for a target or
    // tool that already has an owner, or the target among the tools. All of
    // them must be writable; on failure nothing of the boolean stays and
    // every solid keeps its owner. The creator adds the element to its
    // transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Solid* target, const std::vector<Solid*>& tools,
                                  Difference*& result);
    static xj::ErrorStatus create(xjdb::Database* database, Solid* target, Solid* tool, Difference*& result);

protected:
    Difference();
    ~Difference() override;
};

}  // namespace xj3d
