#pragma once

#include <xjap/EnvManagerReactor.h>
#include <xjap/Export.h>
#include <xjap/GizmoManagerReactor.h>
#include <xjap/SelManagerReactor.h>
#include <xjap/SnapSystemReactor.h>
#include <xjdb/DatabaseReactor.h>

namespace xjap {

// The display model of one document, made by the application and owned by
// the scene manager. It follows the document's database, the selection, the
// gizmos, the snap result and the environments.
class XJAP_API Scene : public xjdb::DatabaseReactor,
                       public SelManagerReactor,
                       public GizmoManagerReactor,
                       public SnapSystemReactor,
                       public EnvManagerReactor {
public:
    ~Scene() override;
};

}  // namespace xjap
