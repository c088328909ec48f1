/*
 * Lays copies of a source solid out on a grid spanned by two directions, each with a count and a
 * spacing. LinearPattern is the public face and passes its getters and setters on to
 * LinearPatternImpl, which reaches the six stored values through a table entry per direction, so
 * that one body of code serves both. The setters check a value before storing it through
 * assignField, but values read from a document do not pass through them. makeInstances therefore
 * checks the whole state again on a rebuild, before it builds the list of moved copies and hands
 * it to combineCopies. A new stored value needs its place in the field table, the parameter
 * methods and the reported data pieces.
 */
#include <xj3d/LinearPattern.h>
#include <xj3d/LinearPatternImpl.h>
#include <xj3d/Limits.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Solid.h>

#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../CreateModification.h"
#include "../FeatureValues.h"
#include "../RebuildError.h"
#include "../../sketch/FieldTable.h"

namespace xj3d {

namespace {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;

// Two spacings this close are one: a value typed again after a round trip
// through the panel's text must not start a rebuild.
constexpr double kSpacingTolerance = 1e-7;

// Refuses 0, although a stored 0 is read as 1 in isGrid and makeInstances.
bool isCount(uint64_t count)
{
    return count >= 1 && count <= kMaxLinearPatternCount;
}

// A count given as a double: checked before it is converted, so that NaN and
// values no integer holds never reach the conversion; then truncated.
bool isCount(double count)
{
    // The upper test is against the bound plus one because the fraction is cut off afterwards: the
    // bound plus 0.5 passes and becomes the bound, while 0.9 is refused instead of becoming 0.
    return std::isfinite(count) && count >= 1.0 && count < kMaxLinearPatternCount + 1.0;
}

// The number of grid positions two counts make, a stored 0 counting as 1,
// within the bound.
bool isGrid(uint64_t count1st, uint64_t count2nd)
{
    // The product is taken in 64 bits, where two 32-bit counts cannot overflow: 65536 by 65536
    // would wrap to 0 in 32 bits and pass.
    return std::max<uint64_t>(count1st, 1) * std::max<uint64_t>(count2nd, 1) <= kMaxLinearPatternInstances;
}

}  // namespace

// ---- LinearPattern ----------------------------------------------------------------------

XJRX_DEFINE_CLASS(LinearPattern, Pattern, "xj3d::LinearPattern")

LinearPattern::LinearPattern() : Pattern(new LinearPatternImpl())
{
}

// The impl passed in must be a LinearPatternImpl, because impl() casts to that type without
// checking.
LinearPattern::LinearPattern(xjdb::ElementImpl* impl) : Pattern(impl)
{
}

LinearPattern::~LinearPattern() = default;

LinearPatternImpl* LinearPattern::impl() const
{
    return static_cast<LinearPatternImpl*>(getImpl());
}

// Everything is checked before the pattern is allocated, so a refused argument leaves nothing to
// undo.
xj::ErrorStatus LinearPattern::create(Solid* host, const Solid* source, const xjge::Vector3& direction1st,
                                      double count1st, double spacing1st, const xjge::Vector3& direction2nd,
                                      double count2nd, double spacing2nd, LinearPattern*& result)
{
    // Cleared first, so that the early returns below leave the caller with null.
    result = nullptr;
    xj::ErrorStatus status = detail::checkPatternSource(host, source);
    if (status != xjdb::kOk)
        return status;
    // The order matters: isCount has to pass for both counts before they are converted for isGrid,
    // as converting NaN or a value out of range is undefined.
    if (!isCount(count1st) || !isCount(count2nd) ||
        !isGrid(static_cast<uint64_t>(count1st), static_cast<uint64_t>(count2nd)) ||
        !detail::isPatternDirection(direction1st) ||
        !detail::isPatternDirection(direction2nd) || !detail::isStorable(spacing1st) || !detail::isStorable(spacing2nd))
        return xjdb::kInvalidArgument;
    const xjge::Vector3 directions[2] = {direction1st, direction2nd};
    // The fraction is dropped here: 3.9 gives 3.
    const uint32_t counts[2] = {static_cast<uint32_t>(count1st), static_cast<uint32_t>(count2nd)};
    const double spacings[2] = {spacing1st, spacing2nd};
    auto* made = new LinearPattern();
    // A failure here is not returned at once; the status goes on to bindModification together with
    // the new pattern.
    const xj::ErrorStatus bound = made->initForCreate(source->getDatabase());
    return detail::bindModification(
        source->getDatabase(), host, made, bound,
        [&](LinearPattern& pattern) {
            LinearPatternImpl* impl = pattern.impl();
            xj::ErrorStatus set = impl->setSource(source);
            // Stops at the first setter that fails and returns its status. setCount tests a count
            // against the other direction's current one: the first against the value a new pattern
            // starts with, the second against the first just set.
            for (int which = 0; which < 2 && set == xjdb::kOk; ++which) {
                set = impl->setDirection(which, directions[which]);
                if (set == xjdb::kOk)
                    set = impl->setCount(which, counts[which]);
                if (set == xjdb::kOk)
                    set = impl->setSpacing(which, spacings[which]);
            }
            return set;
        },
        result);
}

// In the calls to the impl, index 0 stands for the first direction and 1 for the second.
xjge::Vector3 LinearPattern::getDirection1st() const
{
    return impl()->getDirection(0);
}

xjge::Vector3 LinearPattern::getDirection2nd() const
{
    return impl()->getDirection(1);
}

uint32_t LinearPattern::getCount1st() const
{
    return impl()->getCount(0);
}

uint32_t LinearPattern::getCount2nd() const
{
    return impl()->getCount(1);
}

double LinearPattern::getSpacing1st() const
{
    return impl()->getSpacing(0);
}

double LinearPattern::getSpacing2nd() const
{
    return impl()->getSpacing(1);
}

// The setters add no check of their own: the impl decides and its status is returned as it is.
xj::ErrorStatus LinearPattern::setDirection1st(const xjge::Vector3& direction)
{
    return impl()->setDirection(0, direction);
}

xj::ErrorStatus LinearPattern::setDirection2nd(const xjge::Vector3& direction)
{
    return impl()->setDirection(1, direction);
}

xj::ErrorStatus LinearPattern::setCount1st(uint32_t count)
{
    return impl()->setCount(0, count);
}

xj::ErrorStatus LinearPattern::setCount2nd(uint32_t count)
{
    return impl()->setCount(1, count);
}

xj::ErrorStatus LinearPattern::setSpacing1st(double spacing)
{
    return impl()->setSpacing(0, spacing);
}

xj::ErrorStatus LinearPattern::setSpacing2nd(double spacing)
{
    return impl()->setSpacing(1, spacing);
}

// ---- LinearPatternImpl ------------------------------------------------------------------

struct LinearPatternImpl::Direction {
    // The three keys are what the setters pass to assignField; they must be spelled as in
    // Fields::table.
    const char* directionKey;
    const char* countKey;
    const char* spacingKey;
    detail::VectorParamNames directionParams;
    const char* countParam;
    const char* spacingParam;
    // Pointers to members, not to values: the entry is shared by all patterns and is applied to
    // one with this->*.
    xjge::Vector3 LinearPatternImpl::*direction;
    uint32_t LinearPatternImpl::*count;
    double LinearPatternImpl::*spacing;
};

// Any index other than 0 gives the second direction, so a wrong index does not read past the
// array.
const LinearPatternImpl::Direction& LinearPatternImpl::directionOf(int which)
{
    static const Direction directions[2] = {
        {"_dir1st", "_count1st", "_spacing1st",
         {{ParamNames::LINEAR_PATTERN_DIRECTION_1ST_X, ParamNames::LINEAR_PATTERN_DIRECTION_1ST_Y,
           ParamNames::LINEAR_PATTERN_DIRECTION_1ST_Z}},
         ParamNames::LINEAR_PATTERN_COUNT_1ST, ParamNames::LINEAR_PATTERN_SPACING_1ST, &LinearPatternImpl::_dir1st,
         &LinearPatternImpl::_count1st, &LinearPatternImpl::_spacing1st},
        {"_dir2nd", "_count2nd", "_spacing2nd",
         {{ParamNames::LINEAR_PATTERN_DIRECTION_2ND_X, ParamNames::LINEAR_PATTERN_DIRECTION_2ND_Y,
           ParamNames::LINEAR_PATTERN_DIRECTION_2ND_Z}},
         ParamNames::LINEAR_PATTERN_COUNT_2ND, ParamNames::LINEAR_PATTERN_SPACING_2ND, &LinearPatternImpl::_dir2nd,
         &LinearPatternImpl::_count2nd, &LinearPatternImpl::_spacing2nd},
    };
    return directions[which == 0 ? 0 : 1];
}

LinearPatternImpl::LinearPatternImpl() = default;

LinearPatternImpl::~LinearPatternImpl() = default;

// Ties each key to its member for reading, writing and access by key. The same keys stand in
// directionOf, so a renamed one has to change in both places.
struct LinearPatternImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_dir1st", &LinearPatternImpl::_dir1st),
                                                  detail::filed("_count1st", &LinearPatternImpl::_count1st),
                                                  detail::filed("_spacing1st", &LinearPatternImpl::_spacing1st),
                                                  detail::filed("_dir2nd", &LinearPatternImpl::_dir2nd),
                                                  detail::filed("_count2nd", &LinearPatternImpl::_count2nd),
                                                  detail::filed("_spacing2nd", &LinearPatternImpl::_spacing2nd));
};

const xjge::Vector3& LinearPatternImpl::getDirection(int which) const
{
    return this->*directionOf(which).direction;
}

uint32_t LinearPatternImpl::getCount(int which) const
{
    return this->*directionOf(which).count;
}

double LinearPatternImpl::getSpacing(int which) const
{
    return this->*directionOf(which).spacing;
}

// The base's names come first, then those of the first direction and of the second: components,
// count, spacing.
std::list<std::string> LinearPatternImpl::listParameterNames() const
{
    std::list<std::string> names = PatternImpl::listParameterNames();
    for (int which = 0; which < 2; ++which) {
        const Direction& d = directionOf(which);
        names.insert(names.end(), std::begin(d.directionParams.names), std::end(d.directionParams.names));
        names.emplace_back(d.countParam);
        names.emplace_back(d.spacingParam);
    }
    return names;
}

// The base is asked first; a name that neither it nor the two directions know gives null.
std::unique_ptr<xjdb::ParameterValue> LinearPatternImpl::getParameterValue(const std::string& name) const
{
    if (auto value = PatternImpl::getParameterValue(name))
        return value;
    for (int which = 0; which < 2; ++which) {
        const Direction& d = directionOf(which);
        if (const int index = d.directionParams.indexOf(name); index >= 0)
            return xjdb::ParameterValue::createDoubleUPtr(detail::componentOf(this->*d.direction, index));
        // Gives the count as stored: a 0 is shown as 0, though makeInstances builds it as 1.
        if (name == d.countParam)
            return xjdb::ParameterValue::createIntegerUPtr(static_cast<int>(this->*d.count));
        if (name == d.spacingParam)
            return xjdb::ParameterValue::createDoubleUPtr(this->*d.spacing);
    }
    return nullptr;
}

xj::ErrorStatus LinearPatternImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    // Only kUnknownParameter lets the search go on. Success or a refusal by the base, such as for
    // the read-only source, ends it here.
    const xj::ErrorStatus status = PatternImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    for (int which = 0; which < 2; ++which) {
        const Direction& d = directionOf(which);
        if (const int index = d.directionParams.indexOf(name); index >= 0) {
            if (!value.isDouble())
                return xjdb::kInvalidArgument;
            // The new component is put into the stored vector and the whole is tested. Going from
            // (1, 0, 0) to (0, 1, 0) one component at a time thus passes through (1, 1, 0) or (0,
            // 0, 0), and that vector has to pass isPatternDirection too.
            return setDirection(which, detail::withComponent(this->*d.direction, index, value.asDouble()));
        }
        if (name == d.countParam) {
            if (!value.isInteger())
                return xjdb::kInvalidArgument;
            // The magnitude in 64 bits: the smallest int has none in 32.
            const int64_t count = value.asInteger();
            // The sign is dropped: -4 sets a count of 4, while 0 stays 0 and is refused by
            // isCount.
            const uint64_t magnitude = static_cast<uint64_t>(count < 0 ? -count : count);
            if (!isCount(magnitude))
                return xjdb::kInvalidArgument;
            return setCount(which, static_cast<uint32_t>(magnitude));
        }
        if (name == d.spacingParam)
            return value.isDouble() ? setSpacing(which, value.asDouble()) : xjdb::kInvalidArgument;
    }
    return xjdb::kUnknownParameter;
}

void LinearPatternImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<PatternImpl>(*this, Fields::table, key, value);
}

void LinearPatternImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<PatternImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus LinearPatternImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<PatternImpl>(*this, Fields::table, filer);
}

// The values are filled in from the document without the setters' checks, which is why
// makeInstances tests them before use.
xj::ErrorStatus LinearPatternImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<PatternImpl>(*this, Fields::table, filer);
}

// Makes the pattern's shape depend on its own ten parameters, besides what the base reports. A
// parameter left out here would not be declared as an input of the shape.
void LinearPatternImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    PatternImpl::reportChainUpdaterDataPieces(pieces);
    for (int which = 0; which < 2; ++which) {
        const Direction& d = directionOf(which);
        const auto param = [this](const char* name) {
            return ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, name);
        };
        pieces.addDataPiece(ElemDataPieceType::Shape, param(d.directionParams.names[0]),
                            param(d.directionParams.names[1]), param(d.directionParams.names[2]),
                            param(d.countParam), param(d.spacingParam));
    }
}

// Where no copies can be made, the error is recorded and the input comes back unchanged, marked as
// failed.
ShapeResult LinearPatternImpl::makeInstances(const TopoDS_Shape& input, TopoNaming& naming,
                                             const TopoDS_Shape& source, const TopoNaming& sourceNaming, bool cut)
{
    // Only a document can hold these; a count read as it stands could ask
    // for billions of booleans.
    if (_count1st > kMaxLinearPatternCount || _count2nd > kMaxLinearPatternCount || !isGrid(_count1st, _count2nd) ||
        !detail::isPatternDirection(_dir1st) || !detail::isPatternDirection(_dir2nd) ||
        !detail::isStorable(_spacing1st) || !detail::isStorable(_spacing2nd)) {
        recordRebuildError(kErrorInvalidData);
        return {false, input};
    }
    const uint32_t c1 = _count1st == 0 ? 1 : _count1st;
    const uint32_t c2 = _count2nd == 0 ? 1 : _count2nd;
    // A grid of one position holds the source alone, so there is nothing to combine.
    if (c1 <= 1 && c2 <= 1) {
        recordRebuildError(kErrorNothingToAdd);
        return {false, input};
    }
    // Unit vectors make the spacing a true length whatever length the direction was given with:
    // (3, 4, 0) with a spacing of 10 moves by (6, 8, 0). The two directions are not required here
    // to be perpendicular.
    const xjge::Vector3 u1 = _dir1st.normalized();
    const xjge::Vector3 u2 = _dir2nd.normalized();
    std::vector<Copy> copies;
    // One less than the grid, for the source's own place: 3 by 2 makes 5 copies. The product is
    // taken in size_t.
    copies.reserve(static_cast<size_t>(c1) * c2 - 1);
    // The second direction is the outer loop, so the copies of a row follow one another.
    // combineOneByOne relies on this: it remembers just the last failed copy and skips those with
    // the same row number.
    for (uint32_t j = 1; j <= c2; ++j) {
        for (uint32_t i = 1; i <= c1; ++i) {
            // Position (1, 1) has no offset: the source itself stands there.
            if (i == 1 && j == 1)
                continue;
            // Worked out from the source for each copy, so rounding does not build up along a row.
            // With spacings 10 and 5, i = 3 and j = 2 give 20 along u1 plus 5 along u2.
            const xjge::Vector3 t = u1 * (static_cast<double>(i - 1) * _spacing1st) +
                                    u2 * (static_cast<double>(j - 1) * _spacing2nd);
            gp_Trsf move;
            move.SetTranslation(gp_Vec(t.x(), t.y(), t.z()));
            // A failed copy leaves out the rest of its row; the next row goes on.
            copies.push_back(makeCopy(source, sourceNaming, move, {getId().value(), j, i}, j));
        }
    }
    // The copies are handed over together, in grid order, because combineCopies compares how they
    // stand to one another before it chooses how to combine them.
    return combineCopies(input, naming, copies, cut);
}

// The vector is stored with the length it was given; makeInstances normalizes it. A change names
// all three components as changed, even where one differs.
xj::ErrorStatus LinearPatternImpl::setDirection(int which, const xjge::Vector3& direction)
{
    const Direction& d = directionOf(which);
    if (!detail::isPatternDirection(direction))
        return xjdb::kInvalidArgument;
    return assignField(d.directionKey, this->*d.direction, direction,
                       {d.directionParams.names[0], d.directionParams.names[1], d.directionParams.names[2]});
}

// To raise one count and lower the other near the bound on instances, lower first: each call is
// tested against the other count as it stands.
xj::ErrorStatus LinearPatternImpl::setCount(int which, uint32_t count)
{
    const Direction& d = directionOf(which);
    // A count is refused where it would make more instances than the
    // bound together with the other direction's.
    if (!isCount(static_cast<uint64_t>(count)) || !isGrid(count, this->*directionOf(1 - which).count))
        return xjdb::kInvalidArgument;
    return assignField(d.countKey, this->*d.count, count, {d.countParam});
}

xj::ErrorStatus LinearPatternImpl::setSpacing(int which, double spacing)
{
    const Direction& d = directionOf(which);
    if (!detail::isStorable(spacing))
        return xjdb::kInvalidArgument;
    // Returns success without storing: with 10 stored, 10.00000005 leaves 10 in place. The
    // comparison is with the stored value, so small steps that are each ignored still take effect
    // once their sum exceeds the tolerance.
    if (std::fabs(spacing - this->*d.spacing) <= kSpacingTolerance)
        return xjdb::kOk;
    return assignField(d.spacingKey, this->*d.spacing, spacing, {d.spacingParam});
}

}  // namespace xj3d
