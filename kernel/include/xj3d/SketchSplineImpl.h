#pragma once

#include <xj3d/SketchCurveImpl.h>
#include <xj3d/SketchSpline.h>

#include <Standard_Handle.hxx>

#include <vector>

class Geom2d_BSplineCurve;

namespace xj3d {

class XJ3D_API SketchSplineImpl : public SketchCurveImpl {
public:
    SketchSplineImpl();

    uint16_t tableIndex() const override { return 17; }
    // "Order" (degree + 1, an integer) after the curve's names.
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // 302 for data no setter accepts (an unknown mode, a degree above 5, no
    // points, a value that is not finite, a count beyond reason). The cached
    // curve stays null until updateGeometry runs.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    void onChainUpdater_Shape(xjdb::ElemDataPieceType type, const xjdb::ElemDataPieceXValue& value) override;
    // The three move the defining points; the curve follows at the next
    // updateGeometry. 30 for a spline without points.
    xj::ErrorStatus translate(const xjge::Vector2& offset) override;
    xj::ErrorStatus rotateAround(const xjge::Vector2& center, double angle) override;
    xj::ErrorStatus transform(const xjge::Matrix3& matrix) override;
    // The box of the cached curve's poles, not grown; empty without a curve.
    xjge::BoundingBox2 getBoundingBox() const override;
    xjge::Vector2 getStartPoint() const override;
    xjge::Vector2 getEndPoint() const override;
    // t is always limited to 0..1; (0, 0) without a curve.
    xjge::Vector2 getPointAt(double t, bool clamp) const override;
    // (1, 0) without a curve or where the derivative vanishes.
    xjge::Vector2 getDirectionAt(double t, bool clamp) const override;
    bool isClosed() const override;
    bool isDegenerate(double tolerance) const override;
    double getLength() const override;
    unsigned int intersectWith(const SketchCurveImpl& other, std::vector<xjge::Vector2>& points) const override;

    SplineMode getMode() const { return _mode; }
    unsigned getDegree() const { return _degree; }
    const std::vector<xjge::Vector2>& getPoints() const { return _points; }
    const std::vector<double>& getKnots() const { return _knots; }
    std::vector<unsigned> getMultiplicities() const { return _multiplicities; }
    // The cached curve, possibly null.
    opencascade::handle<Geom2d_BSplineCurve> getOccSpline() const;

    // 30 unless FitPoints or ControlPoints.
    xj::ErrorStatus setMode(SplineMode mode);
    xj::ErrorStatus setPoints(const std::vector<xjge::Vector2>& points);
    // Each 4 outside control-point mode.
    xj::ErrorStatus setDegree(unsigned degree);
    xj::ErrorStatus setKnots(const std::vector<double>& knots);
    xj::ErrorStatus setMultiplicities(const std::vector<unsigned>& multiplicities);
    // Replaces the cached curve (recorded for undo, no piece marked); the same
    // curve object gives 0.
    xj::ErrorStatus _setOccSpline(const opencascade::handle<Geom2d_BSplineCurve>& curve);
    // Rebuilds the cached curve from mode, degree, points and knots. A curve
    // that cannot be built leaves the cache null; nothing is reported.
    void updateGeometry();

protected:
    ~SketchSplineImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xj::ErrorStatus _setDegree(unsigned degree);
    xj::ErrorStatus _setKnots(const std::vector<double>& knots);
    xj::ErrorStatus _setMultiplicities(const std::vector<unsigned>& multiplicities);

    opencascade::handle<Geom2d_BSplineCurve> newBSpline(const std::vector<xjge::Vector2>& fitPoints) const;
    opencascade::handle<Geom2d_BSplineCurve> newBSpline(int order, const std::vector<xjge::Vector2>& controlPoints) const;
    opencascade::handle<Geom2d_BSplineCurve> newBSpline(int order, const std::vector<xjge::Vector2>& controlPoints,
                                                        const std::vector<double>& knots,
                                                        const std::vector<unsigned>& multiplicities) const;

    SplineMode _mode = static_cast<SplineMode>(0);
    unsigned _degree = 0;
    std::vector<xjge::Vector2> _points;
    std::vector<double> _knots;
    std::vector<unsigned> _multiplicities;
    opencascade::handle<Geom2d_BSplineCurve> _pBSpline;
};

}  // namespace xj3d
