/*
 * Hollows a solid: the picked faces are left open and the rest becomes a wall of the given
 * thickness, laid inward or outward. Shell::create turns face indices into names, which ShellImpl
 * stores beside the thickness and direction. For a rebuild, resolve turns the names back into
 * faces of the current input, build runs the Open CASCADE operation on them, and makeComparer
 * wraps that operation so its result can be compared with the input.
 */
#include <xj3d/ParamNames.h>
#include <xj3d/Shell.h>
#include <xj3d/ShellImpl.h>
#include <xj3d/ShellTopoShapeComparer.h>
#include <xj3d/Solid.h>

#include <xjdb/ElemChainUpdaterDataPieces.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/ParameterValue.h>

#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <TopTools_ListOfShape.hxx>

#include "../sketch/FieldTable.h"
#include "../sketch/SketchMath.h"

namespace xj3d {

using xjdb::ElemDataPiece;
using xjdb::ElemDataPieceType;

namespace {

// The tolerance MakeThickSolidByJoin uses to decide whether parts of the result coincide.
constexpr double kThickSolidTolerance = 1e-7;

}  // namespace

// ---- Shell ------------------------------------------------------------------------------------

XJRX_DEFINE_CLASS(Shell, SolidModification, "xj3d::Shell")

Shell::Shell() : SolidModification(new ShellImpl())
{
}

Shell::Shell(xjdb::ElementImpl* impl) : SolidModification(impl)
{
}

Shell::~Shell() = default;

// An unchecked cast: the impl handed to the constructor must be a ShellImpl.
ShellImpl* Shell::impl() const
{
    return static_cast<ShellImpl*>(getImpl());
}

// The host is checked first because encodePicks needs the solid to turn indices into names.
// Nothing is created until host, thickness and picks have all passed, and result stays null on
// those early returns.
xj::ErrorStatus Shell::create(xjdb::Database* database, Solid* solid, const std::vector<uint32_t>& faceIndices,
                              double thickness, ShellDirection direction, Shell*& result)
{
    result = nullptr;
    const xj::ErrorStatus status = DressUpImpl::checkHost(database, solid);
    if (status != xjdb::kOk)
        return status;
    std::vector<uint32_t> faceNames;
    // The condition also does work: encodePicks fills faceNames, and it runs only when the list is
    // not empty and the thickness is in range. Any failure of it reaches the caller as
    // kInvalidArgument.
    if (faceIndices.empty() || !detail::isLengthInRange(thickness) ||
        DressUpImpl::encodePicks(solid, TopAbs_FACE, faceIndices, faceNames) != xjdb::kOk)
        return xjdb::kInvalidArgument;
    return DressUpImpl::create(
        database, solid,
        [&](Shell& made) {
            // Each value goes through its setter, and the first failure ends the chain and is
            // returned.
            xj::ErrorStatus stored = made.impl()->setFaceNames(faceNames);
            if (stored == xjdb::kOk)
                stored = made.impl()->setThickness(thickness);
            if (stored == xjdb::kOk)
                stored = made.impl()->setDirection(direction);
            return stored;
        },
        result);
}

double Shell::getThickness() const
{
    return impl()->getThickness();
}

ShellDirection Shell::getDirection() const
{
    return impl()->getDirection();
}

xj::ErrorStatus Shell::setThickness(double thickness)
{
    return impl()->setThickness(thickness);
}

xj::ErrorStatus Shell::setDirection(ShellDirection direction)
{
    return impl()->setDirection(direction);
}

// ---- ShellImpl --------------------------------------------------------------------------------

ShellImpl::ShellImpl() : DressUpImpl(kShellCodes)
{
}

ShellImpl::~ShellImpl() = default;

// The single list of stored fields behind getFieldValue, setFieldValue, xjOut and xjIn. The
// setters use the same keys, so the strings must change together.
struct ShellImpl::Fields {
    static constexpr auto table = std::make_tuple(detail::filed("_faceNames", &ShellImpl::_faceNames),
                                                  detail::filed("_thickness", &ShellImpl::_thickness),
                                                  detail::filed("_direction", &ShellImpl::_direction));
};

void ShellImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<DressUpImpl>(*this, Fields::table, key, value);
}

void ShellImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<DressUpImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus ShellImpl::xjOut(xjdb::OutFiler& filer) const
{
    return detail::writeFields<DressUpImpl>(*this, Fields::table, filer);
}

xj::ErrorStatus ShellImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = detail::readFields<DressUpImpl>(*this, Fields::table, filer);
    // Whatever was read, the field ends up as one of two values: anything but Inward becomes
    // Outward. This runs even when reading failed, and the read status is still what the caller
    // gets.
    if (_direction != ShellDirection::Inward)
        _direction = ShellDirection::Outward;
    return status;
}

std::list<std::string> ShellImpl::listParameterNames() const
{
    std::list<std::string> names = DressUpImpl::listParameterNames();
    names.emplace_back(ParamNames::SHELL_THICKNESS);
    names.emplace_back(ParamNames::SHELL_DIRECTION);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> ShellImpl::getParameterValue(const std::string& name) const
{
    if (auto value = DressUpImpl::getParameterValue(name))
        return value;
    if (name == ParamNames::SHELL_THICKNESS)
        return xjdb::ParameterValue::createDoubleUPtr(_thickness);
    // The direction appears as a boolean, true for Inward and false for Outward; setParameterValue
    // uses the same mapping.
    if (name == ParamNames::SHELL_DIRECTION)
        return xjdb::ParameterValue::createBooleanUPtr(_direction == ShellDirection::Inward);
    return nullptr;
}

// A name the base class knows is settled there, including its errors. Only kUnknownParameter lets
// the shell's own two names be tried.
xj::ErrorStatus ShellImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = DressUpImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    if (name == ParamNames::SHELL_THICKNESS)
        return value.isDouble() ? setThickness(value.asDouble()) : xjdb::kInvalidArgument;
    if (name == ParamNames::SHELL_DIRECTION) {
        if (!value.isBoolean())
            return xjdb::kInvalidArgument;
        return setDirection(value.asBoolean() ? ShellDirection::Inward : ShellDirection::Outward);
    }
    return xjdb::kUnknownParameter;
}

void ShellImpl::reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const
{
    DressUpImpl::reportChainUpdaterDataPieces(pieces);
    pieces.addDataPiece(ElemDataPieceType::Shape,
                        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, ParamNames::SHELL_THICKNESS),
                        ElemDataPiece(getId(), ElemDataPieceType::ParamChanged, ParamNames::SHELL_DIRECTION));
}

// Takes names as encodePicks makes them, not face indices. An empty list is refused, so a shell
// set up this way has at least one face to open.
xj::ErrorStatus ShellImpl::setFaceNames(const std::vector<uint32_t>& names)
{
    if (names.empty())
        return xjdb::kInvalidArgument;
    return storeNames(_faceNames, "_faceNames", names);
}

xj::ErrorStatus ShellImpl::setThickness(double thickness)
{
    if (!detail::isLengthInRange(thickness))
        return xjdb::kInvalidArgument;
    return storeParameter(_thickness, "_thickness", ParamNames::SHELL_THICKNESS, thickness);
}

// An unchanged direction returns early, with no undo record and nothing marked dirty. Otherwise
// the undo record comes before the assignment so that it holds the old value, and if recording
// fails the field keeps that value.
xj::ErrorStatus ShellImpl::setDirection(ShellDirection direction)
{
    if (direction == _direction)
        return xjdb::kOk;
    const xj::ErrorStatus status = recordUndoField("_direction");
    if (status != xjdb::kOk)
        return status;
    _direction = direction;
    markDataPieceDirty(ElemDataPieceType::ParamChanged, ParamNames::SHELL_DIRECTION);
    return xjdb::kOk;
}

// Answers with a code from codes(), or with what findFacesByNames returns. The thickness is tested
// again because xjIn and setFieldValue fill it through the table and not through setThickness.
unsigned int ShellImpl::resolve(const TopoDS_Shape& input, const TopoNaming& naming,
                                std::vector<TopoDS_Shape>& picked)
{
    if (!detail::isLengthInRange(_thickness))
        return codes().invalidData;
    return findFacesByNames(naming, input, _faceNames, codes(), picked);
}

std::unique_ptr<BRepBuilderAPI_MakeShape> ShellImpl::build(const TopoDS_Shape& input,
                                                           const std::vector<TopoDS_Shape>& picked) const
{
    TopTools_ListOfShape openFaces;
    for (const TopoDS_Shape& face : picked)
        openFaces.Append(face);
    // Open CASCADE takes a positive offset as pointing out of the solid. A thickness of 2 gives -2
    // for Inward, which keeps the outer size, and 2 for Outward, which adds the wall around the
    // original.
    const double offset = _direction == ShellDirection::Inward ? -_thickness : _thickness;
    auto shell = std::make_unique<BRepOffsetAPI_MakeThickSolid>();
    // GeomAbs_Intersection extends neighboring offset faces until they meet, which keeps corners
    // sharp; an arc join would round them.
    shell->MakeThickSolidByJoin(input, openFaces, offset, kThickSolidTolerance, BRepOffset_Skin, false, false,
                                GeomAbs_Intersection, false);
    shell->Build();
    // The operation is returned, not just its shape, because makeComparer needs it as well.
    return shell;
}

// operation has to be the one build made from this same input, since the comparer relates the two.
std::unique_ptr<TopoShapeComparer> ShellImpl::makeComparer(BRepBuilderAPI_MakeShape& operation,
                                                           const TopoDS_Shape& input, const TopoNaming&) const
{
    return std::make_unique<ShellTopoShapeComparer>(operation, input);
}

}  // namespace xj3d
