#pragma once

#include <xj3d/Export.h>
#include <xjdb/ElementImpl.h>

namespace xj3d {

class Sketch;

// Implementation base of every feature; it keeps the database's defaults
// (table 1, no owner, no parameters).
class XJ3D_API FeatureImpl : public xjdb::ElementImpl {
public:
    FeatureImpl();

protected:
    ~FeatureImpl() override;

    // The recorded setter of an id that the feature's shape is built from:
    // an equal id records nothing; otherwise `key` is recorded (a failure is
    // returned), the id stored and the piece Shape marked.
    xj::ErrorStatus setShapingId(const char* key, xjdb::ElementId& field, const xjdb::ElementId& id);
    // The sketch a feature is built from: 20 for none, 30 for a sketch that
    // another element owns; then stored as by setShapingId, and this feature
    // becomes the sketch's owner (its status returned).
    xj::ErrorStatus claimSketch(const char* key, xjdb::ElementId& field, Sketch* sketch);
};

}  // namespace xj3d
