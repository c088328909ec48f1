/*
 * Keeps a solid that is read from a STEP or BREP file. Setting the path checks it and raises a
 * reload flag; the file itself is read at the next rebuild. The shape is then kept in the element,
 * so later rebuilds and saved documents do without the file. Saving writes path and shape as
 * Base64 text, and loading restores both with the flag down. Refused paths come back as status
 * codes, while failed reads are recorded on the element as rebuild errors.
 */
#include <xj3d/Encodings.h>
#include <xj3d/ImportedSolid.h>
#include <xj3d/ImportedSolidImpl.h>
#include <xj3d/ParamNames.h>
#include <xj3d/ShapeFile.h>
#include <xj3d/TopoNaming.h>

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/ElemDataPieceType.h>
#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>
#include <xjdb/ParameterValue.h>

#include <Standard_ErrorHandler.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <filesystem>

#include "RebuildError.h"
#include "../sketch/FieldTable.h"

namespace xj3d {

namespace {

// The 700 codes come from checking a path before it is stored, the 1080 codes from reading the
// file during a rebuild.
constexpr xj::ErrorStatus kPathException = 700;
constexpr xj::ErrorStatus kPathStatusFailed = 701;
constexpr xj::ErrorStatus kPathMissing = 702;
constexpr xj::ErrorStatus kPathNotRegularFile = 703;
constexpr xj::ErrorStatus kPathWrongExtension = 704;
constexpr xj::ErrorStatus kReadFailed = 1080;
constexpr xj::ErrorStatus kReaderMissing = 1081;
constexpr xj::ErrorStatus kReadBeyondShapeSize = 1082;
constexpr xj::ErrorStatus kReadBeyondCost = 1083;
constexpr xj::ErrorStatus kReadBeyondTime = 1084;
constexpr xj::ErrorStatus kReadNoPermission = 1085;
constexpr xj::ErrorStatus kReadNoSuchFile = 1086;
constexpr xj::ErrorStatus kReadNotRegularFile = 1087;
constexpr xj::ErrorStatus kReadTooLargeForReader = 1088;
constexpr xj::ErrorStatus kNoSolid = 101;

// The read error of a failed read, by its cause.
xj::ErrorStatus readErrorOf(ShapeFileFailure failure)
{
    // There is no default label, so a compiler that checks enum switches can point out a new cause
    // without a code. Unknown, or a value outside the enum, ends at the general kReadFailed.
    switch (failure) {
    case ShapeFileFailure::ReaderMissing:
        return kReaderMissing;
    case ShapeFileFailure::ShapeSizeBound:
        return kReadBeyondShapeSize;
    case ShapeFileFailure::ReadCostBound:
        return kReadBeyondCost;
    case ShapeFileFailure::TimeBound:
        return kReadBeyondTime;
    case ShapeFileFailure::NoPermission:
        return kReadNoPermission;
    case ShapeFileFailure::NoSuchFile:
        return kReadNoSuchFile;
    case ShapeFileFailure::NotRegularFile:
        return kReadNotRegularFile;
    case ShapeFileFailure::TooLargeForReader:
        return kReadTooLargeForReader;
    case ShapeFileFailure::Unknown:
        break;
    }
    return kReadFailed;
}

}  // namespace

xj::ErrorStatus checkImportFilePath(const std::wstring& path)
{
    namespace fs = std::filesystem;
    try {
        const fs::path file(wstringToUtf8(path));
        std::error_code error;
        const fs::file_status status = fs::status(file, error);
        // A missing file may set the error code too, so this test comes first; otherwise it could
        // be reported as a failed status query.
        if (status.type() == fs::file_type::not_found)
            return kPathMissing;
        if (error)
            return kPathStatusFailed;
        if (!fs::is_regular_file(status))
            return kPathNotRegularFile;
        std::string extension = file.filename().extension().string();
        // Lowers ASCII letters without using the locale: "Part.STEP" gives ".step" and passes,
        // while "part.step.bak" gives ".bak" and is refused.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        if (extension != ".step" && extension != ".stp" && extension != ".brep")
            return kPathWrongExtension;
        return xjdb::kOk;
    } catch (...) {
        // Converting the text or building the path can throw; callers get a status for that as
        // well.
        return kPathException;
    }
}

// ---- ImportedSolid ------------------------------------------------------------------------

XJRX_DEFINE_CLASS(ImportedSolid, Solid, "xj3d::ImportedSolid")

ImportedSolid::ImportedSolid() : Solid(new ImportedSolidImpl())
{
}

ImportedSolid::ImportedSolid(xjdb::ElementImpl* impl) : Solid(impl)
{
}

ImportedSolid::~ImportedSolid() = default;

ImportedSolidImpl* ImportedSolid::impl() const
{
    return static_cast<ImportedSolidImpl*>(getImpl());
}

xj::ErrorStatus ImportedSolid::create(xjdb::Database* database, const std::wstring& path, ImportedSolid*& result)
{
    result = nullptr;
    if (!database)
        return xjdb::kNullDatabase;
    auto* solid = new ImportedSolid();
    xj::ErrorStatus status = solid->initForCreate(database);
    if (status != xjdb::kOk) {
        delete solid;
        return status;
    }
    // This checks the path, not the content: a damaged file with a good name still gives a new
    // solid, and its first rebuild records the error.
    status = solid->impl()->setFilePath(path);
    if (status != xjdb::kOk) {
        // After initForCreate has succeeded, the element is taken out through the database; before
        // that it is simply deleted.
        xjdb::DatabaseImpl::of(database)->removeElement(solid);
        return status;
    }
    result = solid;
    return xjdb::kOk;
}

xj::ErrorStatus ImportedSolid::setFilePath(const std::wstring& path)
{
    return impl()->setFilePath(path);
}

// ---- ImportedSolidImpl --------------------------------------------------------------------

ImportedSolidImpl::ImportedSolidImpl() = default;

ImportedSolidImpl::~ImportedSolidImpl() = default;

xj::ErrorStatus ImportedSolidImpl::setFilePath(const std::wstring& path)
{
    // No equality short-cut: the same path again reads the file again.
    const xj::ErrorStatus check = checkImportFilePath(path);
    if (check != xjdb::kOk)
        return check;
    const xj::ErrorStatus status = recordUndoField("_filePath");
    if (status != xjdb::kOk)
        return status;
    _filePath = path;
    // Until the rebuild, _initShape still holds the shape of the former path.
    _reload = true;
    markDataPieceDirty(xjdb::ElemDataPieceType::Shape);
    return xjdb::kOk;
}

xj::ErrorStatus ImportedSolidImpl::loadShape(TopoDS_Shape& shape) const
{
    shape.Nullify();
    // Shape and failure details are reset first, so a good read leaves nothing behind from an
    // earlier failure.
    _lastReadFailure = {};
    const ShapeFileResult file = loadShapeFile(_filePath);
    if (!file.ok) {
        // The reader-missing mark outranks the given cause.
        const xj::ErrorStatus code = file.readerMissing ? kReaderMissing : readErrorOf(file.failure);
        _lastReadFailure = {code, file.count, file.bound};
        return code;
    }
    // A file can be read without fault and still hold no solid, which shows as an empty compound.
    // The failure details stay reset then, because the read itself worked.
    if (file.solids.IsNull() || !TopoDS_Iterator(file.solids).More())
        return kNoSolid;
    shape = file.solids;
    return xjdb::kOk;
}

TopoDS_Shape ImportedSolidImpl::makeShape(TopoNaming& naming)
{
    if (_reload) {
        TopoDS_Shape shape;
        const xj::ErrorStatus code = loadShape(shape);
        // A failed read does not stop here. It leaves the local shape null, and that null shape
        // replaces the former one, so old geometry does not stay under the new path.
        if (code != xjdb::kOk)
            recordRebuildError(code);
        // The flag drops after a failed read too, so a bad file is not read again at each rebuild
        // until the path is set again. If undo recording is refused, shape and flag stay as they
        // are and the next rebuild reads once more.
        if (recordUndoField("_initShape") == xjdb::kOk) {
            _initShape = shape;
            _reload = false;
        }
    } else if (_initShape.IsNull()) {
        // The shape text the document keeps could not be read (damaged, or
        // no BREP text): the element says so instead of showing nothing.
        recordRebuildError(kNoSolid);
    }
    naming.nameByEnumeration(_initShape, getId().value());
    return _initShape;
}

// Describes the solid by its base data and path as text and by its shape as an object. While a
// reload is pending it gives false, as shape and path do not belong together yet. The filer may
// already hold part of the text when false comes back, so the caller must not use it.
bool ImportedSolidImpl::describeBase(xjdb::OutFiler& filer, std::vector<TopoDS_Shape>& shapes) const
{
    if (_reload || SolidImpl::xjOut(filer) != xjdb::kOk)
        return false;
    try {
        filer << wstringToBase64(_filePath);
    } catch (...) {
        return false;
    }
    shapes.push_back(_initShape);
    return true;
}

std::list<std::string> ImportedSolidImpl::listParameterNames() const
{
    std::list<std::string> names = SolidImpl::listParameterNames();
    names.emplace_back(ParamNames::IMPORTED_SOLID_PARAM_FILE_PATH);
    return names;
}

std::unique_ptr<xjdb::ParameterValue> ImportedSolidImpl::getParameterValue(const std::string& name) const
{
    if (auto value = SolidImpl::getParameterValue(name))
        return value;
    if (name == ParamNames::IMPORTED_SOLID_PARAM_FILE_PATH) {
        try {
            return xjdb::ParameterValue::createStringUPtr(wstringToUtf8(_filePath));
        } catch (...) {
            // A path that cannot be converted reads as having no value.
            return nullptr;
        }
    }
    return nullptr;
}

xj::ErrorStatus ImportedSolidImpl::setParameterValue(const std::string& name, const xjdb::ParameterValue& value)
{
    const xj::ErrorStatus status = SolidImpl::setParameterValue(name, value);
    if (status != xjdb::kUnknownParameter)
        return status;
    if (name != ParamNames::IMPORTED_SOLID_PARAM_FILE_PATH)
        return xjdb::kUnknownParameter;
    if (!value.isString())
        return xjdb::kInvalidArgument;
    std::wstring path;
    try {
        path = utf8ToWstring(value.asString());
    } catch (...) {
        // Text that is not UTF-8 is no path.
        return xjdb::kInvalidArgument;
    }
    // Takes the setter's whole route, so the path is checked, and the same path given again causes
    // a new read.
    return setFilePath(path);
}

// This table serves access by key; filing is written out below because both values pass through
// Base64 text. The reload flag is not a field, so xjIn sets it itself.
struct ImportedSolidImpl::Fields {
    static constexpr auto table = std::make_tuple(
        detail::filed("_filePath", &ImportedSolidImpl::_filePath),
        detail::filed("_initShape", &ImportedSolidImpl::_initShape));
};

void ImportedSolidImpl::getFieldValue(const std::string& key, std::any& value) const
{
    detail::getFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

void ImportedSolidImpl::setFieldValue(const std::string& key, const std::any& value)
{
    detail::setFieldValue<SolidImpl>(*this, Fields::table, key, value);
}

xj::ErrorStatus ImportedSolidImpl::xjOut(xjdb::OutFiler& filer) const
{
    const xj::ErrorStatus status = SolidImpl::xjOut(filer);
    if (status != xjdb::kOk)
        return status;
    std::string path;
    std::string shape;
    // Path and shape are converted separately, so a failure of one still saves the other. Both
    // texts are written in any case, because xjIn reads two.
    try {
        path = wstringToBase64(_filePath);
    } catch (...) {
        path.clear();
    }
    try {
        shape = shapeToBase64(_initShape);
    } catch (...) {
        shape.clear();
    }
    filer << path << shape;
    return xjdb::kOk;
}

xj::ErrorStatus ImportedSolidImpl::xjIn(xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = SolidImpl::xjIn(filer);
    if (status != xjdb::kOk)
        return status;
    std::string path;
    std::string shape;
    filer >> path >> shape;
    try {
        _filePath = base64ToWstring(path);
    } catch (...) {
        _filePath.clear();
    }
    try {
        // Has to stand inside the try block: where Open CASCADE is built to turn signals into
        // exceptions by jumps, this lets the handler below catch a fault raised while damaged
        // shape text is parsed.
        OCC_CATCH_SIGNALS
        _initShape = base64ToShape(shape);
    } catch (...) {
        _initShape.Nullify();
    }
    // The shape just read from the document counts; a raised flag would make the next rebuild go
    // back to the file, which may be gone.
    _reload = false;
    return xjdb::kOk;
}

}  // namespace xj3d
