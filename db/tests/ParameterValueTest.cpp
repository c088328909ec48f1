// Parameter values.

#include <xjdb/ParameterValue.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace xjdb;

TEST(ParameterValue, KindsAndBaseAccessors)
{
    // The array order is the getType() numbering: 0 integer, 1 double, 2 boolean, 3 string, 4
    // element id. The loop index therefore doubles as the expected type. The boolean holds false
    // on purpose, since true could not be told from the base answer.
    std::unique_ptr<ParameterValue> values[] = {
        ParameterValue::createIntegerUPtr(7),       ParameterValue::createDoubleUPtr(2.5),
        ParameterValue::createBooleanUPtr(false),   ParameterValue::createStringUPtr("abc"),
        ParameterValue::createElementIdUPtr(ElementId(1005, 2)),
    };
    for (int type = 0; type < 5; ++type) {
        const ParameterValue& v = *values[type];
        EXPECT_EQ(type, v.getType());
        EXPECT_EQ(type == 0, v.isInteger());
        EXPECT_EQ(type == 1, v.isDouble());
        EXPECT_EQ(type == 2, v.isBoolean());
        EXPECT_EQ(type == 3, v.isString());
        EXPECT_EQ(type == 4, v.isElementId());
        // Asking for a kind the value does not hold converts nothing and answers a default: 0,
        // 0.0, true, an empty string or a null id. For example, the double 2.5 answers 0 here, not
        // 2.
        EXPECT_EQ(type == 0 ? 7 : 0, v.asInteger());
        EXPECT_EQ(type == 1 ? 2.5 : 0.0, v.asDouble());
        EXPECT_EQ(type == 2 ? false : true, v.asBoolean());  // the base answers true
        EXPECT_EQ(type == 3 ? "abc" : "", v.asString());
        EXPECT_EQ(type == 4 ? ElementId(1005) : ElementId(), v.asElementId());
    }
}

TEST(ParameterValue, RawFactories)
{
    // These factories return plain pointers that the caller owns, hence the wrapping in
    // unique_ptr.
    std::unique_ptr<ParameterValue> values[] = {
        std::unique_ptr<ParameterValue>(ParameterValue::createInteger(1)),
        std::unique_ptr<ParameterValue>(ParameterValue::createDouble(1.0)),
        std::unique_ptr<ParameterValue>(ParameterValue::createBoolean(true)),
        std::unique_ptr<ParameterValue>(ParameterValue::createString("x")),
        std::unique_ptr<ParameterValue>(ParameterValue::createElementId(ElementId(9))),
    };
    for (int type = 0; type < 5; ++type) EXPECT_EQ(type, values[type]->getType());
}

TEST(ParameterValue, IsEqualTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        std::unique_ptr<ParameterValue> a, b;
        bool equal;
    };
    // Kinds are never converted, so integer 1 differs from double 1.0. Doubles follow ==: NaN
    // differs from NaN, 0.0 equals -0.0. Element ids compare by their first part only, so (1005,
    // 2) equals (1005, 0). Strings compare over their full length, so the three characters of
    // "a\0b" differ from "a".
    Row rows[] = {
        {ParameterValue::createDoubleUPtr(nan), ParameterValue::createDoubleUPtr(nan), false},
        {ParameterValue::createIntegerUPtr(1), ParameterValue::createDoubleUPtr(1.0), false},
        {ParameterValue::createElementIdUPtr({1005, 2}), ParameterValue::createElementIdUPtr({1005, 0}), true},
        {ParameterValue::createElementIdUPtr({1005, 2}), ParameterValue::createElementIdUPtr({1006, 2}), false},
        {ParameterValue::createIntegerUPtr(3), ParameterValue::createIntegerUPtr(3), true},
        {ParameterValue::createDoubleUPtr(0.1), ParameterValue::createDoubleUPtr(0.1), true},
        {ParameterValue::createDoubleUPtr(0.0), ParameterValue::createDoubleUPtr(-0.0), true},
        {ParameterValue::createBooleanUPtr(true), ParameterValue::createBooleanUPtr(false), false},
        {ParameterValue::createStringUPtr("ab"), ParameterValue::createStringUPtr("ab"), true},
        {ParameterValue::createStringUPtr(std::string("a\0b", 3)), ParameterValue::createStringUPtr("a"), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.equal, row.a->isEqual(*row.b));
        // Each row is tested both ways round, since the result must not depend on which side is
        // asked.
        EXPECT_EQ(row.equal, row.b->isEqual(*row.a));
    }
    auto nanValue = ParameterValue::createDoubleUPtr(nan);
    // Comparing an object with itself takes no shortcut by address, so NaN stays unequal here as
    // well.
    EXPECT_FALSE(nanValue->isEqual(*nanValue));
}

TEST(ParameterValue, BooleanAsIntegerIsZero)
{
    EXPECT_EQ(0, ParameterValue::createBooleanUPtr(true)->asInteger());
}

TEST(ParameterValue, SetValueOfWrongKindChangesNothing)
{
    auto integer = ParameterValue::createIntegerUPtr(4);
    // The overload is chosen by the argument's type, and false means that the kind did not match
    // and the value was kept.
    EXPECT_FALSE(integer->setValue(2.5));
    EXPECT_FALSE(integer->setValue(true));
    // The explicit std::string matters: a bare literal would convert to bool and pick that
    // overload instead.
    EXPECT_FALSE(integer->setValue(std::string("x")));
    EXPECT_FALSE(integer->setValue(ElementId(1001)));
    EXPECT_EQ(4, integer->asInteger());
    EXPECT_TRUE(integer->setValue(5));
    EXPECT_EQ(5, integer->asInteger());

    auto text = ParameterValue::createStringUPtr("same");
    // Setting an equal value still answers true: the result reports a matching kind, not a change.
    EXPECT_TRUE(text->setValue(std::string("same")));
    EXPECT_EQ("same", text->asString());
    EXPECT_FALSE(text->setValue(1));

    auto id = ParameterValue::createElementIdUPtr(ElementId(1001));
    EXPECT_FALSE(id->setValue(1.0));
    EXPECT_TRUE(id->setValue(ElementId(1002)));
    EXPECT_EQ(ElementId(1002), id->asElementId());
    auto flag = ParameterValue::createBooleanUPtr(false);
    EXPECT_TRUE(flag->setValue(true));
    EXPECT_TRUE(flag->asBoolean());
    auto real = ParameterValue::createDoubleUPtr(1.0);
    // The int 2 is not widened to double, so callers have to write 2.0.
    EXPECT_FALSE(real->setValue(2));
    EXPECT_TRUE(real->setValue(2.0));
    EXPECT_EQ(2.0, real->asDouble());
}

TEST(ParameterValue, CloneIsIndependent)
{
    std::unique_ptr<ParameterValue> sources[] = {
        ParameterValue::createIntegerUPtr(1),      ParameterValue::createDoubleUPtr(1.5),
        ParameterValue::createBooleanUPtr(false),  ParameterValue::createStringUPtr("s"),
        ParameterValue::createElementIdUPtr(ElementId(1001)),
    };
    for (auto& source : sources) {
        // clone() returns a plain pointer that the caller owns.
        std::unique_ptr<ParameterValue> copy(source->clone());
        ASSERT_NE(source.get(), copy.get());
        EXPECT_EQ(source->getType(), copy->getType());
        EXPECT_TRUE(source->isEqual(*copy));
        // Only the call that matches the copy's kind takes effect, and it gives a value unlike the
        // source's, for example integer 1 becomes 42 and "s" becomes "t". If the two shared
        // storage, they would still be equal afterwards.
        copy->setValue(42);
        copy->setValue(42.0);
        copy->setValue(true);
        copy->setValue(std::string("t"));
        copy->setValue(ElementId(2001));
        EXPECT_FALSE(source->isEqual(*copy));
    }
}

}  // namespace
