// The kernel's classes in the class registry, its parameter names and its
// limits.

#include <xj3d/Feature.h>
#include <xj3d/Limits.h>
#include <xj3d/ParamNames.h>
#include <xj3d/Sketch.h>
#include <xj3d/SketchLine.h>
#include <xj3d/SketchParamNames.h>
#include <xj3d/SketchPlane.h>
#include <xj3d/SketchPoint.h>
#include <xjdb/ElementImpl.h>
#include <xjrx/ClassInfo.h>
#include <xjrx/Object.h>

#include <cstring>
#include <string>

#include "KernelTestSupport.h"

namespace xj3d {
namespace {

// Holds the kernel's class registry, numeric limits and parameter names to fixed expected values.
// Rows of class name, parent name and table number feed one parameterized test, which looks the
// name up in the registry, makes an object through the factory and compares both with the row.
// Plain tests then cover identity of the class records, casts between classes, the limits and the
// texts. Nothing here opens a database: objects come straight from the factory and are deleted by
// the test that made them.
struct ClassCase {
    const char* name;
    const char* parent;
    uint16_t table;
};

class KernelClassRegistry : public ::testing::TestWithParam<ClassCase> {};

// Turns "xj3d::Sketch" into "Sketch" by dropping the first six characters. GoogleTest accepts only
// letters, digits and underscores in a parameter's name, so the colons have to go. Each row's name
// must start with this prefix, and the rest must be unique within its instantiation.
std::string shortName(const ::testing::TestParamInfo<ClassCase>& info)
{
    return std::string(info.param.name).substr(std::strlen("xj3d::"));
}

// The record is checked before the factory, and each ASSERT guards a pointer that the lines after
// it dereference.
TEST_P(KernelClassRegistry, IsRegisteredWithItsParentTableAndFactory)
{
    const ClassCase& c = GetParam();
    const xjrx::ClassInfo* info = xjrx::getClassInfo(c.name);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->parent(), nullptr);
    EXPECT_EQ(info->parent()->className(), c.parent);

    xjrx::Object* object = xjrx::newObject(c.name);
    ASSERT_NE(object, nullptr);
    // Compares addresses: the object must report the very record found by name, so a factory that
    // made an object of the parent class would fail here.
    EXPECT_EQ(&object->getClassInfo(), info);
    auto* element = xjdb::Element::cast(object);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getImpl()->tableIndex(), c.table);
    // An object fresh from the factory has been added to no database, so it has no id yet.
    EXPECT_TRUE(element->getId().isNull());
    xjrx::deleteObject(object);
}

// The parent is the immediate one: SketchLine names SketchCurve, although SketchEntity is also
// among its ancestors. Table numbers may repeat, as Feature, SketchEntity and SketchCurve all
// expect 1.
INSTANTIATE_TEST_SUITE_P(
    Sketching, KernelClassRegistry,
    ::testing::Values(ClassCase{"xj3d::Feature", "xjdb::Element", 1}, ClassCase{"xj3d::Sketch", "xj3d::Feature", 10},
                      ClassCase{"xj3d::SketchEntity", "xjdb::Element", 1},
                      ClassCase{"xj3d::SketchPoint", "xj3d::SketchEntity", 11},
                      ClassCase{"xj3d::SketchCurve", "xj3d::SketchEntity", 1},
                      ClassCase{"xj3d::SketchLine", "xj3d::SketchCurve", 12},
                      ClassCase{"xj3d::SketchCircle", "xj3d::SketchCurve", 13},
                      ClassCase{"xj3d::SketchArc", "xj3d::SketchCurve", 14},
                      ClassCase{"xj3d::SketchEllipse", "xj3d::SketchCurve", 15},
                      ClassCase{"xj3d::SketchEllipseArc", "xj3d::SketchCurve", 16},
                      ClassCase{"xj3d::SketchSpline", "xj3d::SketchCurve", 17},
                      ClassCase{"xj3d::SketchCenterLine", "xj3d::SketchCurve", 18}),
    shortName);

INSTANTIATE_TEST_SUITE_P(
    DressUp, KernelClassRegistry,
    ::testing::Values(ClassCase{"xj3d::Chamfer", "xj3d::SolidModification", 28},
                      ClassCase{"xj3d::Fillet", "xj3d::SolidModification", 29},
                      ClassCase{"xj3d::Shell", "xj3d::SolidModification", 30},
                      ClassCase{"xj3d::Draft", "xj3d::SolidModification", 31}),
    shortName);

// Union, Difference and Intersection expect the same table as their parent Boolean, 8, whereas
// each concrete primitive has a number of its own and Primitive expects 1.
INSTANTIATE_TEST_SUITE_P(
    PrimitivesBooleansSweep, KernelClassRegistry,
    ::testing::Values(ClassCase{"xj3d::Primitive", "xj3d::Solid", 1}, ClassCase{"xj3d::Box", "xj3d::Primitive", 2},
                      ClassCase{"xj3d::Cylinder", "xj3d::Primitive", 3},
                      ClassCase{"xj3d::Sphere", "xj3d::Primitive", 4}, ClassCase{"xj3d::Cone", "xj3d::Primitive", 5},
                      ClassCase{"xj3d::Torus", "xj3d::Primitive", 6}, ClassCase{"xj3d::Tube", "xj3d::Primitive", 7},
                      ClassCase{"xj3d::Boolean", "xj3d::Solid", 8}, ClassCase{"xj3d::Union", "xj3d::Boolean", 8},
                      ClassCase{"xj3d::Difference", "xj3d::Boolean", 8},
                      ClassCase{"xj3d::Intersection", "xj3d::Boolean", 8},
                      ClassCase{"xj3d::Sweep", "xj3d::Solid", 22}),
    shortName);

INSTANTIATE_TEST_SUITE_P(
    SketchFeaturesAndCurves, KernelClassRegistry,
    ::testing::Values(ClassCase{"xj3d::Revolution", "xj3d::Solid", 21}, ClassCase{"xj3d::Loft", "xj3d::Solid", 23},
                      ClassCase{"xj3d::Curve", "xj3d::Feature", 1}, ClassCase{"xj3d::Helix", "xj3d::Curve", 34}),
    shortName);

// Instantiated suites carry a prefix, as in Sketching/KernelClassRegistry, so this plain suite of
// the same name stays apart from them.
TEST(KernelClassRegistry, DescReturnsTheRegisteredRecord)
{
    EXPECT_EQ(&SketchLine::desc(), xjrx::getClassInfo("xj3d::SketchLine"));
    EXPECT_STREQ(SketchLine::className(), "xj3d::SketchLine");
    EXPECT_EQ(&Sketch::desc(), xjrx::getClassInfo("xj3d::Sketch"));
}

// SketchPoint reaches Element through SketchEntity and never passes Feature, so the cast gives
// null; Sketch derives from Feature directly.
TEST(KernelClassRegistry, SketchEntitiesAreNoFeatures)
{
    xjrx::Object* point = xjrx::newObject("xj3d::SketchPoint");
    xjrx::Object* sketch = xjrx::newObject("xj3d::Sketch");
    ASSERT_NE(point, nullptr);
    ASSERT_NE(sketch, nullptr);
    EXPECT_FALSE(point->isKindOf(Feature::desc()));
    EXPECT_EQ(Feature::cast(point), nullptr);
    EXPECT_NE(Feature::cast(sketch), nullptr);
    EXPECT_NE(SketchPoint::cast(point), nullptr);
    // Siblings under the curve class do not cast into each other.
    xjrx::Object* centerLine = xjrx::newObject("xj3d::SketchCenterLine");
    EXPECT_EQ(SketchLine::cast(centerLine), nullptr);
    xjrx::deleteObject(centerLine);
    xjrx::deleteObject(point);
    xjrx::deleteObject(sketch);
}

TEST(KernelLimits, HaveTheirValues)
{
    EXPECT_EQ(kMinValue, 0.001);
    EXPECT_EQ(kMaxValue, 1000000.0);
    EXPECT_EQ(kMaxHelixPitch, 100000.0);
    EXPECT_EQ(kMaxHelixTurns, 1000.0);
    EXPECT_EQ(kMaxLinearPatternCount, 1000u);
    EXPECT_EQ(kMaxCircularPatternCount, 1000u);
    EXPECT_EQ(kMaxDraftAngle, 1.5690509975429023);
    // The bound must stay strictly below a right angle: 1.56905 against about 1.57080 radians.
    EXPECT_LT(kMaxDraftAngle, test::kPi / 2);
}

// Spelling varies between classes and has to match exactly: "MajorRadius" for the torus but "Major
// Radius" for the sketch ellipse, "StartAngle" for the arc but "Start Angle" for the ellipse arc.
// One constant therefore cannot stand in for another.
TEST(KernelParamNames, HaveTheTextsTheProgramLooksUp)
{
    const std::pair<const char*, const char*> cases[] = {
        {ParamNames::BOX_PARAM_LENGTH, "Length"},
        {ParamNames::TORUS_PARAM_MAJOR_RADIUS, "MajorRadius"},
        {ParamNames::EXTRUSION_PARAM_START_OFFSET, "StartOffset"},
        {ParamNames::CHAMFER_DISTANCE1, "Distance"},
        {ParamNames::DRAFT_ANGLE, "Angle"},
        {ParamNames::ROTATE_AXIS_DIRECTION_Z, "AxisDirectionZ"},
        {ParamNames::LINEAR_PATTERN_SPACING_2ND, "Spacing2nd"},
        {ParamNames::CIRCULAR_PATTERN_IS_CLOCKWISE, "IsClockWise"},
        {ParamNames::HELIX_IS_REVERSED, "IsReversed"},
        {SketchParamNames::SKETCH_CURVE_IS_CONSTRUCTION, "IsConstruction"},
        {SketchParamNames::SKETCH_POINT_PARAM_POSITION_X, "Position X"},
        {SketchParamNames::SKETCH_LINE_PARAM_START_X, "StartPoint X"},
        {SketchParamNames::SKETCH_CENTER_LINE_PARAM_END_Y, "EndPoint Y"},
        {SketchParamNames::SKETCH_CIRCLE_PARAM_CENTER_X, "CenterPoint X"},
        {SketchParamNames::SKETCH_ARC_PARAM_START_ANGLE, "StartAngle"},
        {SketchParamNames::SKETCH_ARC_PARAM_TOTAL_ANGLE, "Total Angle"},
        {SketchParamNames::SKETCH_ELLIPSE_PARAM_MAJOR_RADIUS, "Major Radius"},
        {SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_START_ANGLE, "Start Angle"},
        {SketchParamNames::SKETCH_ELLIPSE_ARC_PARAM_PERIMETER, "Perimeter"},
        {SketchParamNames::SKETCH_SPLINE_ORDER, "Order"},
    };
    // Compares characters, not pointers, and goes on after a mismatch, so one run reports every
    // wrong text.
    for (const auto& [constant, text] : cases)
        EXPECT_STREQ(constant, text);
}

}  // namespace
}  // namespace xj3d
