/*
 * Tilts picked faces of a solid by an angle about a neutral plane taken from another picked face.
 * create stores both picks as names, since the shapes themselves change with each rebuild. On a
 * rebuild, resolve must run before build: it finds the faces by name again and leaves the neutral
 * plane in _neutralPlane, from which build takes the pull direction and the plane. The angle is
 * kept in radians but appears as a parameter in degrees.
 */
#include <xj3d/Draft.h>
#include <xj3d/DraftImpl.h>
#include <xj3d/DraftTopoShapeComparer.h>
#include <xj3d/FacePlane.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Solid.h>

#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

#include <BRepOffsetAPI_DraftAngle.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pln.hxx>

#include <cmath>

#include "../sketch/FieldTable.h"
#include "../sketch/SketchMath.h"

namespace xj3d {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;

namespace {

// Written so that NaN fails it.
bool isDraftAngleInRange(double angle)
{
    // The limit holds in both directions and includes its ends. The angle is in radians here,
    // since setParameterValue converts before the check.
    return std::fabs(angle) <= kMaxDraftAngle;
}

gp_Pnt toPnt(const xjge::Vector3& v)
{
    return gp_Pnt(v.x(), v.y(), v.z());
}

gp_Dir toDir(const xjge::Vector3& v)
{
    // gp_Dir scales the vector to length 1 and throws on a zero vector, so only real directions
    // may be passed.
    return gp_Dir(v.x(), v.y(), v.z());
}

}  // namespace

// ---- Draft ------------------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Draft, SolidModification, "xj3d::Draft")

Draft::Draft() : SolidModification(new DraftImpl())
{
}

Draft::Draft(xjdb::ElementImpl* impl) : SolidModification(impl)
{
}

Draft::~Draft() = default;

DraftImpl* Draft::impl() const
{
    return static_cast<DraftImpl*>(getImpl());
}

xj::ErrorStatus Draft::create(xjdb::Database* database, Solid* solid, uint32_t neutralFaceIndex,
                              const std::vector<uint32_t>& faceIndices, double angle, Draft*& result)
{
    result = nullptr;
    const xj::ErrorStatus status = DressUpImpl::checkHost(database, solid);
    if (status != xjdb::kOk)
        return status;
    // A draft needs a neutral face and at least one face to tilt. These cheap checks come before
    // the naming.
    if (neutralFaceIndex == kNoFace || faceIndices.empty() || !isDraftAngleInRange(angle))
        return xjdb::kInvalidArgument;
    std::vector<uint32_t> neutralName;
    std::vector<uint32_t> faceNames;
    if (DressUpImpl::namePick(solid, neutralFaceIndex, neutralName) != xjdb::kOk ||
        DressUpImpl::encodePicks(solid, TopAbs_FACE, faceIndices, faceNames) != xjdb::kOk)
        return xjdb::kInvalidArgument;
    return DressUpImpl::create(
        database, solid,
        [&](Draft& made) {
            // The first setter to fail stops the rest, and its status is what DressUpImpl::create
            // gets back.
            xj::ErrorStatus stored = made.impl()->setNeutralFaceName(neutralName);
            if (stored == xjdb::kOk)
                stored = made.impl()->setFaceNames(faceNames);
            if (stored == xjdb::kOk)
                stored = made.impl()->setAngle(angle);
            return stored;
        },
        result);
}

double Draft::getAngle() const
{
    return impl()->getAngle();
}

xj::ErrorStatus Draft::setAngle(double angle)
{
    return impl()->setAngle(angle);
}

// ---- DraftImpl --------------------------------------------------------------------------------

DraftImpl::DraftImpl() : DressUpImpl(kDraftCodes)
{
}

DraftImpl::~DraftImpl() = default;

struct DraftImpl::Fields {
    // These keys are the same strings the setters pass to storeNames and storeParameter, so a
    // rename has to change both places.
    static constexpr auto table = std::make_tuple(detail::filed("_neutralFaceName", &DraftImpl::_neutralFaceName),
                                                  detail::filed("_faceNames", &DraftImpl::_faceNames),
                                                  detail::filed("_angle", &DraftImpl::_angle));
};

void DraftImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<DressUpImpl>(*this, Fields::table, key, value);
}

void DraftImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<DressUpImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus DraftImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<DressUpImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus DraftImpl::xjIn(xjdb::InFiler& filer)
{
    return detail::readFields<DressUpImpl>(*this, Fields::table, filer);
}

std::list<std::string> DraftImpl::listParameterNames() const
{
    std::list<std::string> names = DressUpImpl::listParameterNames();
    names.emplace_back(ParamNames::DRAFT_ANGLE);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> DraftImpl::getParameterValue(const std::string& name) const
{
    if (auto value = DressUpImpl::getParameterValue(name))
        return value;
    // The stored radians are shown as degrees: 0.5236 reads as about 30.
    if (name == ParamNames::DRAFT_ANGLE)
        return xjdb::ParameterValue::createDoubleUPtr(detail::toDegrees(_angle));
    return nullptr;
}

xj::ErrorStatus DraftImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    // Only kUnknownParameter means the base does not know the name. Any other status, a failure
    // included, is final and must not fall through to the angle.
    const xj::ErrorStatus status = DressUpImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    // The reverse of getParameterValue: 30 is stored as about 0.5236. A value that is not a double
    // is refused, not converted.
    if (name == ParamNames::DRAFT_ANGLE)
        return value.isDouble() ? setAngle(detail::toRadians(value.asDouble())) : xjdb::kInvalidArgument;
    return xjdb::kUnknownParameter;
}

void DraftImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    DressUpImpl::reportChainUpdaterDataPieces(pieces);
    // Makes the shape depend on this element's own angle parameter; without this entry a changed
    // angle would not be reported as a cause for a new shape.
    pieces.addDataPiece(ElemDataPieceType::Shape,
                        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, ParamNames::DRAFT_ANGLE));
}

xj::ErrorStatus DraftImpl::setNeutralFaceName(const std::vector<uint32_t>& name)
{
    // An empty name is refused because resolve takes an empty neutral name as a silent failure,
    // and the draft would do nothing without an error.
    if (name.empty())
        return xjdb::kInvalidArgument;
    return storeNames(_neutralFaceName, "_neutralFaceName", name);
}

xj::ErrorStatus DraftImpl::setFaceNames(const std::vector<uint32_t>& names)
{
    if (names.empty())
        return xjdb::kInvalidArgument;
    return storeNames(_faceNames, "_faceNames", names);
}

xj::ErrorStatus DraftImpl::setAngle(double angle)
{
    if (!isDraftAngleInRange(angle))
        return xjdb::kInvalidArgument;
    return storeParameter(_angle, "_angle", ParamNames::DRAFT_ANGLE, angle);
}

unsigned int DraftImpl::resolve(const TopoDS_Shape& input, const TopoNaming& naming,
                                std::vector<TopoDS_Shape>& picked)
{
    // Only a document written by hand lacks the neutral face.
    if (_neutralFaceName.empty())
        return kSilentFailure;
    // Checked again because a value read through xjIn has not passed setAngle.
    if (!isDraftAngleInRange(_angle))
        return codes().invalidData;
    // Wraps the single name in the list form findFacesByNames takes: the number of names, then the
    // length of the name, then its numbers. A name 7, 4, 9 becomes 1, 3, 7, 4, 9. _faceNames goes
    // in below without wrapping, as encodePicks already delivers a list.
    std::vector<uint32_t> neutralList{1, static_cast<uint32_t>(_neutralFaceName.size())};
    neutralList.insert(neutralList.end(), _neutralFaceName.begin(), _neutralFaceName.end());
    std::vector<TopoDS_Shape> neutral;
    const unsigned int code = findFacesByNames(naming, input, neutralList, codes(), neutral);
    if (code != 0)
        return code;
    // The list held one name, so the front shape is the neutral face. A face that yields no plane
    // cannot carry a draft and ends as invalid data.
    if (!getFacePlane(TopoDS::Face(neutral.front()), _neutralPlane))
        return codes().invalidData;
    return findFacesByNames(naming, input, _faceNames, codes(), picked);
}

std::unique_ptr<BRepBuilderAPI_MakeShape> DraftImpl::build(const TopoDS_Shape& input,
                                                           const std::vector<TopoDS_Shape>& picked) const
{
    // The pull direction is the normal of the neutral face. Each tilted face turns about its line
    // in the neutral plane, where the section stays unchanged. With an angle of 0.1, a wall that
    // was parallel to the pull direction is displaced by about 1.0 at a height of 10.
    const gp_Dir pull = toDir(_neutralPlane.getNormal());
    const gp_Pln neutralPlane(gp_Ax3(toPnt(_neutralPlane.getOrigin()), pull, toDir(_neutralPlane.getXDir())));
    auto draft = std::make_unique<BRepOffsetAPI_DraftAngle>(input);
    for (const TopoDS_Shape& face : picked)
        draft->Add(TopoDS::Face(face), pull, _angle, neutralPlane, true);
    // The operation runs here, after the last face is added, so the caller receives it already
    // built.
    draft->Build();
    return draft;
}

std::unique_ptr<TopoShapeComparer> DraftImpl::makeComparer(BRepBuilderAPI_MakeShape& operation,
                                                           const TopoDS_Shape& input, const TopoNaming&) const
{
    return std::make_unique<DraftTopoShapeComparer>(operation, input);
}

}  // namespace xj3d
