/*
 * Holds the data behind a sketch point: a single position in plane coordinates, reached by
 * parameter name, field key, filer or setter. It derives from the entity base directly, so it
 * offers none of a curve's end points, length or intersections.
 */
#pragma once

#include <xj3d/SketchEntityImpl.h>

namespace xj3d {

class XJ3D_API SketchPointImpl : public SketchEntityImpl {
public:
    SketchPointImpl();

    uint16_t tableIndex() const override { return 11; }
    std::list<std::string> listParameterNames() const override;
    std::unique_ptr<xjdb::ParameterValue> getParameterValue(const std::string& name) const override;
    xj::ErrorStatus setParameterValue(const std::string& name, const xjdb::ParameterValue& value) override;
    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    xj::ErrorStatus xjOut(xjdb::OutFiler& filer) const override;
    // 302 for a position that is not finite.
    xj::ErrorStatus xjIn(xjdb::InFiler& filer) override;
    xj::ErrorStatus translate(const xjge::Vector2& offset) override;
    xj::ErrorStatus rotateAround(const xjge::Vector2& center, double angle) override;
    xj::ErrorStatus transform(const xjge::Matrix3& matrix) override;
    xjge::BoundingBox2 getBoundingBox() const override;

    // Returns a reference to the member, so it shows later changes and ends with this object; copy
    // it to keep an old position.
    const xjge::Vector2& getPosition() const { return _position; }
    xj::ErrorStatus setPosition(const xjge::Vector2& position);

protected:
    ~SketchPointImpl() override;

private:
    struct Fields;  // the field list (FieldTable.h)

    xjge::Vector2 _position;
};

}  // namespace xj3d
