#pragma once

#include <xj3d/SolidImpl.h>

#include <string>

namespace xj3d {

class XJ3D_API ImportedSolidImpl : public SolidImpl {
public:
    ImportedSolidImpl();

    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    // "_filePath" (std::wstring) and "_initShape" (TopoDS_Shape).
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // Never reads the file: the stored shape is the base shape.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    // Reads the file when the path was set since the last read, recording
    // 1080, 1081 or 101 for this element in the open leaf on failure; names the
    // faces and edges by enumeration.
    TopoDS_Shape makeShape(TopoNaming& naming) override;
    // The path and the stored shape as it is (not its text); false while a
    // read of the file is due.
    bool describeBase(xjdb::OutFiler& filer, std::vector<TopoDS_Shape>& shapes) const override;

    xj::ErrorStatus setFilePath(const std::wstring& path);
    // The solids of the file as one compound: 1080 when it cannot be read,
    // 1081 when the reader program cannot be found or started, a code of
    // its cause where the read tells one (see ImportedSolid.h), 101 when it
    // holds no solid (shape null then).
    xj::ErrorStatus loadShape(TopoDS_Shape& shape) const;

    // The last failed read's code, with the figures of the bound it passed
    // (sub-shape occurrences and their bound, 1082; the largest file in
    // bytes, 1088; seconds of processor time, 1084); all 0 after a read
    // that did not fail. Kept neither in documents nor for undo.
    struct ReadFailure {
        xj::ErrorStatus code = 0;
        unsigned long long count = 0;
        unsigned long long bound = 0;
    };
    const ReadFailure& lastReadFailure() const { return _lastReadFailure; }

    const std::wstring& getFilePath() const { return _filePath; }
    const TopoDS_Shape& getInitShape() const { return _initShape; }
    bool needsReload() const { return _reload; }

protected:
    ~ImportedSolidImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    std::wstring _filePath;
    bool _reload = false;
    TopoDS_Shape _initShape;
    mutable ReadFailure _lastReadFailure;
};

}  // namespace xj3d
