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

    xj::ErrorStatus setFilePath(const std::wstring& path);
    // The solids of the file as one compound: 1080 when it cannot be read,
    // 1081 when the reader program cannot be found or started, 101 when it
    // holds no solid (shape null then).
    xj::ErrorStatus loadShape(TopoDS_Shape& shape) const;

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
};

}  // namespace xj3d
