#pragma once

#include <xj3d/SketchEntityImpl.h>

#include <vector>

namespace xj3d {

// Implementation base of the sketch curves. A curve is parameterised by t
// from 0 (start) to 1 (end; a full turn for closed curves).
class XJ3D_API SketchCurveImpl : public SketchEntityImpl {
public:
    SketchCurveImpl();

    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;

    virtual xjge::Vector2 getStartPoint() const;
    virtual xjge::Vector2 getEndPoint() const;
    // With clamp true, t is first limited to 0..1.
    virtual xjge::Vector2 getPointAt(double t, bool clamp) const;
    // A unit vector in the direction of increasing t (or the zero vector).
    virtual xjge::Vector2 getDirectionAt(double t, bool clamp) const;
    virtual bool isClosed() const;
    // Whether the curve is too small for the given length tolerance.
    virtual bool isDegenerate(double tolerance) const;
    virtual double getLength() const;
    // Appends the intersection points with `other` to `points` (not cleared)
    // and returns how many were appended.
    virtual unsigned int intersectWith(const SketchCurveImpl& other, std::vector<xjge::Vector2>& points) const;

    bool isConstruction() const { return _isConstruction; }
    xj::ErrorStatus setConstruction(bool on);

protected:
    ~SketchCurveImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    bool _isConstruction = false;
};

}  // namespace xj3d
