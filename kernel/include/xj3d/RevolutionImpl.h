#pragma once

#include <xj3d/SolidImpl.h>

namespace xj3d {

class Sketch;
class SketchCenterLine;

class XJ3D_API RevolutionImpl : public SolidImpl {
public:
    RevolutionImpl();

    uint16_t tableIndex() const override { return 21; }
    // The sketch first (also when null), then the chain; the axis belongs to
    // the sketch.
    std::vector<xjdb::ElementId> getChildren() const override;
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // Reads without checks; angles that are not finite are refused by the
    // rebuild (1001), so the document still opens.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    // Erasing the sketch erases the revolution; erasing only the axis keeps
    // it without one (1301 at its rebuilds).
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    // One revolved solid per profile face, named after the sketch entities;
    // several faces give a compound of separate solids.
    TopoDS_Shape makeShape(TopoNaming& naming) override;
    bool makesNewShape() const override { return true; }

    const xjdb::ElementId& getSketchId() const { return _sketchId; }
    const xjdb::ElementId& getAxisId() const { return _axisId; }
    double getStartAngle() const { return _startAngle; }
    double getEndAngle() const { return _endAngle; }

    // 20 null; 30 for a sketch owned by another element; then this becomes
    // the sketch's owner (its status returned).
    xj::ErrorStatus setSketch(Sketch* sketch);
    xj::ErrorStatus setAxis(const SketchCenterLine* axis);
    xj::ErrorStatus setStartAngle(double angle);
    xj::ErrorStatus setEndAngle(double angle);

protected:
    ~RevolutionImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xj::ErrorStatus setAngle(const char* key, const char* parameter, double& field, double angle);

    xjdb::ElementId _sketchId;
    xjdb::ElementId _axisId;
    double _startAngle = 0.0;
    double _endAngle = 2.0 * 3.141592653589793;
};

}  // namespace xj3d
