#pragma once

#include <xj3d/CurveImpl.h>

#include <cstdint>

namespace xj3d {

class Sketch;

class XJ3D_API HelixImpl : public CurveImpl {
public:
    static constexpr uint32_t kClockWise = 1;
    static constexpr uint32_t kReversed = 2;

    HelixImpl();

    uint16_t tableIndex() const override { return 34; }
    // The sketch, when there is one.
    std::vector<xjdb::ElementId> getChildren() const override;
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // Reads without checks; values no setter would take are refused by the
    // rebuild (1001), so the document still opens.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void reportDependencies(std::set<xjdb::ElementId>& ids) const override;
    bool onResponseOfDependencyErased(const std::set<xjdb::ElementId>& erased) override;
    void reportChainUpdaterDataPieces(xjdb::ElemChainUpdaterDataPieces& pieces) const override;
    // The helix as a line in the parameter plane of the circle's cylinder.
    TopoDS_Edge makeEdge() override;

    const xjdb::ElementId& getSketchId() const { return _sketchId; }
    double getPitch() const { return _pitch; }
    double getTurns() const { return _turns; }
    double getStartAngle() const { return _startAngle; }
    uint32_t getHelixFlags() const { return _helixFlags; }

    // 20 null; 30 for a sketch owned by another element; then this becomes
    // the sketch's owner (its status returned).
    xj::ErrorStatus setSketch(Sketch* sketch);
    xj::ErrorStatus setPitch(double pitch);
    xj::ErrorStatus setTurns(double turns);
    xj::ErrorStatus setStartAngle(double angle);
    xj::ErrorStatus setFlag(uint32_t flag, bool on);

protected:
    ~HelixImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjdb::ElementId _sketchId;
    double _pitch = 0.0;
    double _turns = 0.0;
    double _startAngle = 0.0;
    uint32_t _helixFlags = 0;
};

}  // namespace xj3d
