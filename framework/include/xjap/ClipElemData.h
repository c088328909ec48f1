#pragma once

#include <xjap/Export.h>
#include <xjdb/ElementId.h>

#include <memory>
#include <string>

namespace xjdb {
class MemoryFiler;
}

namespace xjap {

// One copied element: its class, its id in the source database and the
// byte image its xjOut wrote.
class XJAP_API ClipElemData {
public:
    ClipElemData();
    ClipElemData(const std::string& className, const xjdb::ElementId& sourceId,
                 std::shared_ptr<xjdb::MemoryFiler> data);
    ~ClipElemData();

    std::string className;
    xjdb::ElementId sourceId;
    std::shared_ptr<xjdb::MemoryFiler> data;
};

}  // namespace xjap
