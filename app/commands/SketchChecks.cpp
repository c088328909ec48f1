/*
 * Decides whether a sketch can serve as a profile, a revolution profile, a path or a helix base,
 * and answers small questions about its origin, owner and content. The profile and path checks
 * each build an analysis object and pass it to runCheck, which turns a failure into message text.
 * The helix and single-point checks walk the sketch's entities themselves, looking each id up in
 * the sketch's database.
 */
#include "commands/SketchChecks.h"

#include "commands/ErrorText.h"

#include <xj3d/ErrorCodes.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCircle.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchPath.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xj3d/SketchProfile.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>

#include <cstdint>
#include <memory>

namespace {

constexpr double kEndPointTolerance = 1e-5;
constexpr uint16_t kSketchTable = 10;

// A failed analysis always explains itself: a missing record, or one that
// carries no code, falls back to the analysis' general reason.
template <class Analysis>
bool runCheck(Analysis& analysis, xj::ErrorStatus fallback, QString& text)
{
    if (analysis.check())
        return true;
    const std::shared_ptr<xj3d::SketchError> error = analysis.getError();
    // A code of 0 counts as no code. A path analysis that fails with code 0 therefore reports
    // kErrorInvalidPath.
    text = errorCodeText(error && error->code != 0 ? error->code : fallback);
    return false;
}

}  // namespace

xjge::Vector3 getSketchOrigin(const xjdb::Database* database, const xjdb::ElementId& id)
{
    if (!database)
        return xjge::Vector3();
    const xj3d::Sketch* sketch = xj3d::Sketch::cast(database->getElement(id));
    // The zero vector is also a valid origin, so a caller cannot tell a failed lookup from a
    // sketch placed at the world origin.
    return sketch ? sketch->getPlane().getOrigin() : xjge::Vector3();
}

bool hasFreeSketch(const xjdb::Database* database)
{
    if (!database)
        return false;
    const xjdb::DatabaseImpl* impl = xjdb::DatabaseImpl::of(database);
    for (auto it = impl->newIterator(kSketchTable); !it->done(); it->next()) {
        const xj3d::Sketch* sketch = xj3d::Sketch::cast(database->getElement(it->item()));
        if (sketch && sketch->getOwner().isNull())
            return true;
    }
    return false;
}

bool checkProfileSketch(const xj3d::Sketch* sketch, QString& text)
{
    xj3d::SketchProfile profile(sketch, kEndPointTolerance);
    return runCheck(profile, xj3d::kErrorInvalidProfile, text);
}

bool checkRevolutionSketch(const xj3d::Sketch* sketch, QString& text)
{
    xj3d::SketchProfile_Revolution profile(sketch, kEndPointTolerance);
    return runCheck(profile, xj3d::kErrorInvalidProfile, text);
}

bool checkPathSketch(const xj3d::Sketch* sketch, QString& text)
{
    xj3d::SketchPath path(sketch, kEndPointTolerance);
    return runCheck(path, xj3d::kErrorInvalidPath, text);
}

bool isSinglePointSketch(const xj3d::Sketch* sketch)
{
    if (!sketch)
        return false;
    xjdb::ElementId only;
    int count = 0;
    // Counting stops at 2, since a second entity already settles the answer. The id in `only` is
    // used just when the count ends at 1.
    for (auto it = sketch->newIterator(); !it->done() && count < 2; it->next()) {
        only = it->item();
        ++count;
    }
    if (count != 1)
        return false;
    const xjdb::Database* database = sketch->getDatabase();
    const xjdb::Element* entity = database ? database->getElement(only) : nullptr;
    return entity && entity->isKindOf(xj3d::SketchPoint::desc());
}

bool checkPointOrProfileSketch(const xj3d::Sketch* sketch, QString& text)
{
    // The order matters: checkProfileSketch writes the text when it fails, so it may run only once
    // the single-point test has said no.
    return isSinglePointSketch(sketch) || checkProfileSketch(sketch, text);
}

bool checkHelixSketch(const xj3d::Sketch* sketch, QString& text)
{
    const xjdb::Database* database = sketch ? sketch->getDatabase() : nullptr;
    if (!database) {
        text = errorCodeText(xj3d::kErrorInvalidProfile);
        return false;
    }
    const xj3d::SketchCurve* circle = nullptr;
    for (auto it = sketch->newIterator(); !it->done(); it->next()) {
        const xj3d::SketchCurve* curve = xj3d::SketchCurve::cast(database->getElement(it->item()));
        if (!curve || curve->isConstruction())
            continue;
        // These comparisons ask for the exact class, unlike isKindOf, so a class derived from
        // SketchCircle would not pass as the circle.
        const xjrx::ClassInfo& kind = curve->getClassInfo();
        if (kind == xj3d::SketchCenterLine::desc())
            continue;
        // A second circle fails the !circle test and drops through to the error, as does a curve
        // of another kind. One circle with a centre line and a construction curve passes; two
        // plain circles do not.
        if (kind == xj3d::SketchCircle::desc() && !circle) {
            circle = curve;
            continue;
        }
        text = errorCodeText(xj3d::kErrorHelixNeedsCircle);
        return false;
    }
    if (circle)
        return true;
    // Reached when the walk met no circle and nothing forbidden, as with an empty sketch.
    text = errorCodeText(xj3d::kErrorHelixNeedsCircle);
    return false;
}
