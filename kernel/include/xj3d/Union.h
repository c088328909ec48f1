#pragma once

#include <xj3d/Boolean.h>

#include <vector>

namespace xj3d {

// The target with every tool fused in, faces and edges merged where they meet.
class XJ3D_API Union : public Boolean {
public:
    XJRX_DECLARE_CLASS(Union);

    // 22 without database; 20 without target or tools; 30 for a target or
    // tool that already has an owner, or the target among the tools. All of
    // them must be writable; on failure nothing of the boolean stays and
    // every solid keeps its owner. The creator adds the element to its
    // transaction.
    static xj::ErrorStatus create(xjdb::Database* database, Solid* target, const std::vector<Solid*>& tools,
                                  Union*& result);
    static xj::ErrorStatus create(xjdb::Database* database, Solid* target, Solid* tool, Union*& result);

protected:
    Union();
    ~Union() override;
};

}  // namespace xj3d
