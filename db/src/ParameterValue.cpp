/*
 * Compares typed parameter values and creates them. Equality first requires the same type and then
 * uses that type's accessor on both sides. The create functions come in two sets that build the
 * same classes and differ only in who holds the result.
 */
#include <xjdb/ParameterValue.h>

#include <cmath>

namespace xjdb {

ParameterValue::~ParameterValue() = default;

bool ParameterValue::isEqual(const ParameterValue& other) const
{
    // There is no conversion between types: an integer 1 and a double 1.0 are not equal. Past this
    // line one accessor fits both objects.
    if (getType() != other.getType()) return false;
    switch (getType()) {
    case kInteger:
        return asInteger() == other.asInteger();
    case kDouble: {
        double a = asDouble();
        double b = other.asDouble();
        // An exact comparison with no tolerance: 0.1 + 0.2 does not equal 0.3, and a NaN is not
        // even equal to itself.
        return !std::isnan(a) && !std::isnan(b) && a == b;
    }
    case kBoolean:
        return asBoolean() == other.asBoolean();
    case kString:
        return asString() == other.asString();
    case kElementId:
        return asElementId() == other.asElementId();
    default:
        // A type not listed above is unequal even to itself.
        return false;
    }
}

// The caller owns the returned object and must delete it; the UPtr forms below take care of that
// themselves.
ParameterValue* ParameterValue::createInteger(int value) { return new IntegerParameterValue(value); }
ParameterValue* ParameterValue::createDouble(double value) { return new DoubleParameterValue(value); }
ParameterValue* ParameterValue::createBoolean(bool value) { return new BooleanParameterValue(value); }
ParameterValue* ParameterValue::createString(const std::string& value) { return new StringParameterValue(value); }
ParameterValue* ParameterValue::createElementId(const ElementId& value) { return new ElementIdParameterValue(value); }

std::unique_ptr<ParameterValue> ParameterValue::createIntegerUPtr(int value)
{
    return std::make_unique<IntegerParameterValue>(value);
}
std::unique_ptr<ParameterValue> ParameterValue::createDoubleUPtr(double value)
{
    return std::make_unique<DoubleParameterValue>(value);
}
std::unique_ptr<ParameterValue> ParameterValue::createBooleanUPtr(bool value)
{
    return std::make_unique<BooleanParameterValue>(value);
}
std::unique_ptr<ParameterValue> ParameterValue::createStringUPtr(const std::string& value)
{
    return std::make_unique<StringParameterValue>(value);
}
std::unique_ptr<ParameterValue> ParameterValue::createElementIdUPtr(const ElementId& value)
{
    return std::make_unique<ElementIdParameterValue>(value);
}

}  // namespace xjdb
